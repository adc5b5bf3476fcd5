#pragma once

#include <mutex>

#include "app/setup/main_window_handle.h"

namespace braxo {

// The harness's stand-in for the main window: three flags set by "__main_window" and changed by
// the lifecycle routines the way a real window would change them.
class HarnessMainWindow final : public MainWindowHandle {
public:
    void show() override;
    void unminimize() override;
    void setFocus() override;
    void hide() override;
    [[nodiscard]] bool isVisible() const override;
    [[nodiscard]] bool isMinimized() const override;
    [[nodiscard]] bool isFocused() const override;

    void set(bool visible, bool minimized, bool focused);

private:
    mutable std::mutex m_mutex;
    bool m_visible = false;
    bool m_minimized = false;
    bool m_focused = false;
};

}  // namespace braxo
