/*
 * Decodes the small picture, draws it over a 64-pixel rendering of the base icon and returns the
 * result as a new icon.
 */
#include "app/shell/overlay_icon.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace braxo {

QIcon iconWithOverlay(const QIcon& base, const QByteArray& overlayImage)
{
    QImage overlay;
    if (!overlay.loadFromData(overlayImage))
        return {};
    constexpr int kSide = 64;
    QPixmap composed = base.pixmap(kSide, kSide);
    // A base icon without a picture still gets its overlay, on a transparent square.
    if (composed.isNull()) {
        composed = QPixmap(kSide, kSide);
        composed.fill(Qt::transparent);
    }
    QPainter painter(&composed);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // 64 / 2 = 32, so the overlay is scaled to 32 by 32 with its top left corner at (32, 32).
    const int side = kSide / 2;
    painter.drawImage(QRect(kSide - side, kSide - side, side, side), overlay);
    painter.end();
    return QIcon(composed);
}

}  // namespace braxo
