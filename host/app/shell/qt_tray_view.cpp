/*
 * Keeps one system tray icon and its menu in step with the entries it is given, and passes clicks
 * on either to two handlers. New entries arrive through show, which hands them to rebuild on this
 * object's own thread. A menu choice travels back as the entry's id, which is also stored as the
 * action's object name so that describe can list it. Both handlers may be unset, so they are
 * tested when a click arrives.
 */
#include "app/shell/qt_tray_view.h"

#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QThread>

namespace braxo {

QtTrayView::QtTrayView(QObject* parent)
    : QObject(parent)
    , m_icon(new QSystemTrayIcon(QApplication::windowIcon(), this))
    , m_menu(new QMenu())
{
    m_icon->setObjectName("main-tray");
    m_menu->setLayoutDirection(Qt::RightToLeft);
    m_icon->setContextMenu(m_menu);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (!m_iconEvent)
            return;
        switch (reason) {
        case QSystemTrayIcon::Trigger:
            m_iconEvent(TrayIconEvent::PrimaryClick);
            break;
        case QSystemTrayIcon::Context:
            m_iconEvent(TrayIconEvent::SecondaryClick);
            break;
        case QSystemTrayIcon::MiddleClick:
            m_iconEvent(TrayIconEvent::MiddleClick);
            break;
        case QSystemTrayIcon::DoubleClick:
            m_iconEvent(TrayIconEvent::DoubleClick);
            break;
        default:
            break;
        }
    });
    m_icon->show();
}

QtTrayView::~QtTrayView()
{
    // The menu was made without a parent, so it is deleted here; the icon is a child of this
    // object and goes with it.
    delete m_menu;
}

Json QtTrayView::describe() const
{
    Json entries = Json::array();
    for (const QAction* action : m_menu->actions()) {
        if (action->isSeparator())
            entries.push_back({{"separator", true}});
        else
            entries.push_back({{"id", action->objectName().toStdString()}, {"label", action->text().toStdString()}});
    }
    return {{"id", "main-tray"}, {"tooltip", m_icon->toolTip().toStdString()}, {"visible", m_icon->isVisible()},
        {"trayHostAvailable", QSystemTrayIcon::isSystemTrayAvailable()}, {"menu", entries}};
}

void QtTrayView::connectTo(std::function<void(std::string)> menuItemChosen, std::function<void(TrayIconEvent)> iconEvent)
{
    m_menuItemChosen = std::move(menuItemChosen);
    m_iconEvent = std::move(iconEvent);
}

Status QtTrayView::show(const TrayMenu& menu, const std::string& tooltip)
{
    if (QThread::currentThread() == thread()) {
        rebuild(menu, tooltip);
    } else {
        // The lambda copies menu and tooltip, since the caller's references may be gone when it
        // runs. The ok returned below then means queued, not yet applied.
        QMetaObject::invokeMethod(this, [this, menu, tooltip] { rebuild(menu, tooltip); }, Qt::QueuedConnection);
    }
    return ok();
}

void QtTrayView::rebuild(const TrayMenu& menu, const std::string& tooltip)
{
    // Clearing deletes the old actions along with their connections, so a rebuild starts with no
    // handlers left over.
    m_menu->clear();
    for (const auto& entry : menu) {
        if (entry.separator) {
            m_menu->addSeparator();
            continue;
        }
        QAction* action = m_menu->addAction(QString::fromStdString(entry.label));
        const std::string id = entry.id;
        action->setObjectName(QString::fromStdString(id));
        // Queued, so the owner never sees a choice while it is rebuilding this menu.
        connect(action, &QAction::triggered, this, [this, id] {
            QMetaObject::invokeMethod(this, [this, id] {
                if (m_menuItemChosen)
                    m_menuItemChosen(id);
            }, Qt::QueuedConnection);
        });
    }
    m_icon->setToolTip(QString::fromStdString(tooltip));
}

}  // namespace braxo
