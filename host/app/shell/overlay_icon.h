#pragma once

#include <QByteArray>
#include <QIcon>

namespace braxo {

// The application's icon with a small picture (the unread count's disc) over its bottom corner,
// as a window icon; desktops without overlay icons show the window icon itself. Null when the
// picture is not an image.
[[nodiscard]] QIcon iconWithOverlay(const QIcon& base, const QByteArray& overlayImage);

}  // namespace braxo
