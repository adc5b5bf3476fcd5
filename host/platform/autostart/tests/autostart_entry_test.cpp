/*
 * Tests the autostart entry against real files in a temporary directory, reading back what
 * enable() wrote through entryPath().
 */
#include "platform/autostart/autostart_entry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::filesystem::path freshDirectory(const char* name)
{
    auto dir = std::filesystem::temp_directory_path() / ("braxo-autostart-" + std::string(name) + "-" + std::to_string(::getpid()));
    // Clears leftovers of an earlier run, and the process id in the name keeps parallel runs
    // apart. The directory is not created again, so enable() has to do that.
    std::filesystem::remove_all(dir);
    return dir;
}

TEST(AutostartEntry, EnableWritesAnEntryThatDisableRemoves)
{
    const auto dir = freshDirectory("cycle");
    // The space in the path shows that the quotes hold it together as one argument.
    braxo::AutostartEntry entry(dir / "autostart", "/opt/braxo desk/bin/braxo-desk");
    EXPECT_FALSE(entry.isEnabled());
    ASSERT_TRUE(entry.enable().ok());
    EXPECT_TRUE(entry.isEnabled());

    std::ifstream in(entry.entryPath());
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("Exec=\"/opt/braxo desk/bin/braxo-desk\"\n"), std::string::npos) << text.str();

    ASSERT_TRUE(entry.disable().ok());
    EXPECT_FALSE(entry.isEnabled());
    ASSERT_TRUE(entry.disable().ok()) << "disabling twice is not an error";
    std::filesystem::remove_all(dir);
}

TEST(AutostartEntry, ExecQuotesCharactersTheDesktopEntryFormatExpands)
{
    const auto dir = freshDirectory("quote");
    // Without the C++ escapes the path is /tmp/a"b$c`d\e, which holds each of the four characters
    // that need a backslash.
    braxo::AutostartEntry entry(dir, "/tmp/a\"b$c`d\\e");
    ASSERT_TRUE(entry.enable().ok());
    std::ifstream in(entry.entryPath());
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find(R"(Exec="/tmp/a\"b\$c\`d\\e")"), std::string::npos) << text.str();
    std::filesystem::remove_all(dir);
}

}  // namespace
