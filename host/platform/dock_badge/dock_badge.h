#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace braxo {

// The count on the application's dock (macOS) or launcher (Linux desktops that follow the
// Unity launcher API: KDE Plasma, Dash to Dock, Ubuntu Dock) icon. No count hides it.
class DockBadge {
public:
    virtual ~DockBadge() = default;
    virtual void setCount(std::optional<std::int64_t> count) = 0;
};

[[nodiscard]] std::unique_ptr<DockBadge> makePlatformDockBadge();

}  // namespace braxo
