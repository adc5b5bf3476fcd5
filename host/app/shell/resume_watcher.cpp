/*
 * Listens for logind's sleep signal and runs the callback given at construction when the signal's
 * argument is false, which marks waking rather than going to sleep.
 */
#include "app/shell/resume_watcher.h"

#include <QDBusConnection>

namespace braxo {

ResumeWatcher::ResumeWatcher(std::function<void()> onResume, QObject* parent)
    : QObject(parent)
    , m_onResume(std::move(onResume))
{
    QDBusConnection::systemBus().connect("org.freedesktop.login1", "/org/freedesktop/login1",
        "org.freedesktop.login1.Manager", "PrepareForSleep", this, SLOT(onPrepareForSleep(bool)));
}

void ResumeWatcher::onPrepareForSleep(bool sleeping)
{
    if (!sleeping && m_onResume)
        m_onResume();
}

}  // namespace braxo
