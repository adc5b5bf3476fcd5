/*
 * Closes a fake main window whose focus flag lags behind its visibility, and checks every state
 * that reaches the recording sink. Hiding the window calls back into publishMainWindowState, so a
 * state can be published while hideMainWindowOnClose is still running.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/setup/host_setup.h"
#include "app/setup/main_window_handle.h"
#include "desktop_state/desktop_state_authority.h"
#include "desktop_state/tests/desktop_state_fakes.h"

namespace {

// A main window as the window system reports it: hiding it fires the shell's state publication
// at once, while the focus it had is still reported until the window manager catches up.
class LaggingFocusWindow final : public braxo::MainWindowHandle {
public:
    void show() override { visible = true; }
    void unminimize() override { minimized = false; }
    void setFocus() override { focused = true; }
    void hide() override
    {
        // Has to change before the callback, which reads the window again and must find it hidden
        // but still focused.
        visible = false;
        if (onHidden)
            onHidden();
    }
    bool isVisible() const override { return visible; }
    bool isMinimized() const override { return minimized; }
    bool isFocused() const override { return focused; }

    bool visible = true;
    bool minimized = false;
    bool focused = true;
    std::function<void()> onHidden;
};

TEST(MainWindowLifecycle, ClosingTheMainWindowNeverPublishesAHiddenButFocusedWindow)
{
    auto sink = std::make_shared<braxo::testing_support::RecordingDesktopSink>();
    braxo::HostServices services;
    services.desktopState =
        std::make_shared<braxo::DesktopStateAuthority>(std::make_shared<braxo::testing_support::FakeLockStateDetector>(), sink);
    LaggingFocusWindow window;
    braxo::publishMainWindowState(services, &window);
    // Hooked up after the first publication, so the sink first gets the ordinary visible state.
    window.onHidden = [&] { braxo::publishMainWindowState(services, &window); };

    braxo::hideMainWindowOnClose(services, &window);

    const auto payloads = sink->payloads();
    // With no payloads the loop below would check nothing and back() would have no element to
    // return.
    ASSERT_FALSE(payloads.empty());
    // A wrong state in the middle counts as a failure even when the last one is right.
    for (const auto& payload : payloads) {
        const auto change = braxo::Json::parse(payload);
        EXPECT_FALSE(change["visible"] == false && change["focused"] == true) << payload;
    }
    const auto last = braxo::Json::parse(payloads.back());
    EXPECT_EQ(last["visible"], false);
    EXPECT_EQ(last["minimized"], false);
    EXPECT_EQ(last["focused"], false);
}

}  // namespace
