/*
 * Checks how the settings of a new window are decoded, without opening one. A full set of pop-out
 * settings serves as the base: the accepting tests use it as it stands or change a few keys, and
 * the refusal table merges one change into it and expects an exact message. Whole WindowCreation
 * values are compared in the first two tests, so a field decoded differently from what is expected
 * fails them even if it is not named there.
 */
#include <gtest/gtest.h>

#include <string>

#include "commands/window_creation.h"

namespace {

using braxo::decodeWindowCreation;
using braxo::Json;
using braxo::WindowCreation;

// The pop-out as the main window creates it.
Json popOutArgs()
{
    // The keys are spelled as the page sends them. backgroundColor has no counterpart in
    // WindowCreation and the decoder does not read it, so it neither appears in the result nor
    // causes a refusal.
    return Json{{"label", "braxo-call-pip"}, {"url", "call-mini.html"}, {"title", "BraxoDesk"}, {"width", 300},
        {"height", 260}, {"minWidth", 288}, {"minHeight", 224}, {"resizable", true}, {"maximizable", false},
        {"minimizable", false}, {"x", 0}, {"y", 0}, {"decorations", false}, {"transparent", true},
        {"backgroundColor", {0, 0, 0, 0}}, {"shadow", false}, {"alwaysOnTop", true}, {"skipTaskbar", true},
        {"focus", false}, {"visible", false}, {"backgroundThrottling", "disabled"}};
}

TEST(WindowCreation, DecodesThePopOutOfTheMainWindow)
{
    const auto decoded = decodeWindowCreation("main", popOutArgs());
    // The message is read only when the assertion fails; error() on a successful result would
    // throw.
    ASSERT_TRUE(decoded.ok()) << decoded.error().message;
    // Starts from the struct's defaults, so only differences are set below. resizable is left out
    // because the arguments give true, which is also the default.
    WindowCreation expected;
    expected.label = "braxo-call-pip";
    expected.url = "call-mini.html";
    expected.title = "BraxoDesk";
    expected.size = WindowCreation::Size{300, 260};
    expected.minimumSize = WindowCreation::Size{288, 224};
    expected.position = WindowCreation::Point{0, 0};
    expected.decorations = false;
    expected.transparent = true;
    expected.shadow = false;
    expected.alwaysOnTop = true;
    expected.skipTaskbar = true;
    expected.focus = false;
    expected.visible = false;
    expected.maximizable = false;
    expected.minimizable = false;
    // The text "disabled" decodes to false; the other accepted texts decode to true.
    expected.backgroundThrottling = false;
    EXPECT_EQ(*decoded, expected);
}

TEST(WindowCreation, DefaultsToAnOrdinaryVisibleWindowOnTheOwnPage)
{
    // With only a label given, the url comes from the decoder's table row for that label and the
    // remaining fields keep their defaults.
    const auto decoded = decodeWindowCreation("notification-service", Json{{"label", "braxo-toast"}});
    ASSERT_TRUE(decoded.ok());
    WindowCreation expected;
    expected.label = "braxo-toast";
    expected.url = "notification.html";
    EXPECT_EQ(*decoded, expected);
}

TEST(WindowCreation, RaisesTheSizeToTheMinimum)
{
    Json args = popOutArgs();
    // The minimum is 288 by 224, so the width of 200 is raised to 288 while the height of 500
    // already exceeds its minimum and stays.
    args["width"] = 200;
    args["height"] = 500;
    const auto decoded = decodeWindowCreation("main", args);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded->size, (WindowCreation::Size{288, 500}));
}

struct RefusedCase {
    const char* name;
    const char* caller;
    // Applied as a JSON merge patch: a null value removes the key, other values replace it, and an
    // empty object changes nothing.
    Json change;  // merged into the pop-out's settings
    std::string message;
};

class WindowCreationRefusal : public testing::TestWithParam<RefusedCase> {};

TEST_P(WindowCreationRefusal, AnswersItsMessage)
{
    Json args = popOutArgs();
    args.merge_patch(GetParam().change);
    const auto decoded = decodeWindowCreation(GetParam().caller, args);
    // Must stop the test here, since error() on an accepted result would throw.
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error().message, GetParam().message);
}

// Except for the caller and label cases, each row comes from the permitted creator with the
// pop-out's label, so it gets past the first check and reaches the setting it is about. The toast
// row removes the url as well, leaving the creator as the only reason for refusal. Removing height
// while width stays makes an incomplete pair, and a minWidth of 0 is a number but below the
// smallest size of 1.
INSTANTIATE_TEST_SUITE_P(Cases, WindowCreationRefusal,
    testing::Values(
        RefusedCase{"PopOutFromTheServiceWindow", "notification-service", Json::object(),
            "window braxo-call-pip cannot be created by window notification-service"},
        RefusedCase{"PopOutFromItself", "braxo-call-pip", Json::object(),
            "window braxo-call-pip cannot be created by window braxo-call-pip"},
        RefusedCase{"ToastFromTheMainWindow", "main", Json{{"label", "braxo-toast"}, {"url", nullptr}},
            "window braxo-toast cannot be created by window main"},
        RefusedCase{"AnUnknownLabel", "main", Json{{"label", "evil"}}, "window evil cannot be created by window main"},
        RefusedCase{"AnotherPage", "main", Json{{"url", "index.html"}}, "window braxo-call-pip shows only call-mini.html"},
        RefusedCase{"APageWithAPrefix", "main", Json{{"url", "call-mini.html.evil"}},
            "window braxo-call-pip shows only call-mini.html"},
        RefusedCase{"AnOutsideAddress", "main", Json{{"url", "https://evil.example/call-mini.html"}},
            "window braxo-call-pip shows only call-mini.html"},
        RefusedCase{"AFlagGivenAsText", "main", Json{{"alwaysOnTop", "yes"}},
            "webview.create_webview_window: alwaysOnTop must be true or false"},
        RefusedCase{"AWidthWithoutHeight", "main", Json{{"height", nullptr}},
            "webview.create_webview_window: width and height must be numbers given together"},
        RefusedCase{"AZeroMinimum", "main", Json{{"minWidth", 0}},
            "webview.create_webview_window: minWidth and minHeight are out of range"},
        RefusedCase{"AHugePosition", "main", Json{{"x", 1e12}},
            "webview.create_webview_window: x and y are out of range"},
        RefusedCase{"AnUnknownThrottling", "main", Json{{"backgroundThrottling", false}},
            "webview.create_webview_window: backgroundThrottling must be \"disabled\", \"suspend\" or \"throttle\""},
        RefusedCase{"ATitleThatIsNotText", "main", Json{{"title", 7}},
            "webview.create_webview_window: title must be a string"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST(WindowCreation, KeepsTheQueryOfItsOwnPage)
{
    Json args = popOutArgs();
    // Accepted because '?' follows the page name directly; the refused "call-mini.html.evil" has a
    // '.' in that place.
    args["url"] = "call-mini.html?theme=dark";
    const auto decoded = decodeWindowCreation("main", args);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded->url, "call-mini.html?theme=dark");
}

}  // namespace
