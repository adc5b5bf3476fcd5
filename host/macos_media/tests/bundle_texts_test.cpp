/*
 * Checks that the application's property list holds the expected Persian texts and development
 * region, by plain substring search without parsing XML. Whitespace between tags therefore counts.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::string infoPlist()
{
    // A file that cannot be opened yields an empty string, so the searches below fail instead of
    // passing unnoticed.
    std::ifstream in(BRAXO_INFO_PLIST);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The value must follow its key on the next line after exactly one tab.
std::string entry(const std::string& key, const std::string& value)
{
    return "<key>" + key + "</key>\n\t<string>" + value + "</string>";
}

TEST(BundleTexts, PromptsCarryThePersianUsageTexts)
{
    const std::string plist = infoPlist();
    EXPECT_NE(plist.find(entry("CFBundleDevelopmentRegion", "fa")), std::string::npos);
    EXPECT_NE(plist.find("<key>CFBundleLocalizations</key>\n\t<array>\n\t\t<string>fa</string>\n\t</array>"), std::string::npos);
    EXPECT_NE(plist.find(entry("NSCameraUsageDescription", "BraxoDesk برای تماس تصویری به دوربین نیاز دارد.")),
        std::string::npos);
    EXPECT_NE(plist.find(entry("NSMicrophoneUsageDescription", "BraxoDesk برای تماس صوتی به میکروفون نیاز دارد.")),
        std::string::npos);
    EXPECT_NE(plist.find(entry("NSScreenCaptureUsageDescription",
                  "BraxoDesk برای اشتراک‌گذاری صفحه در تماس به ضبط صفحه نیاز دارد.")),
        std::string::npos);
}

}  // namespace
