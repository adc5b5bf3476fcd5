#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/opener/system_opener.h"
#include "platform/process/testing/scratch_folder.h"

namespace {

using braxo::SystemOpener;
using braxo::testing_support::ScratchFolder;

// Puts a stand-in for the system's open command first on PATH for the life of the object.
class StandInOpenCommand final {
public:
    explicit StandInOpenCommand(const std::string& script)
    {
        const auto program = m_bin / std::string(braxo::kSystemOpenCommand);
        std::ofstream(program) << "#!/bin/sh\n" << script;
        ::chmod(program.c_str(), 0755);
        const char* path = std::getenv("PATH");
        m_savedPath = path ? path : "";
        ::setenv("PATH", (m_bin.path().string() + ":" + m_savedPath).c_str(), 1);
    }
    ~StandInOpenCommand() { ::setenv("PATH", m_savedPath.c_str(), 1); }
    [[nodiscard]] std::filesystem::path folder() const { return m_bin.path(); }

private:
    ScratchFolder m_bin;
    std::string m_savedPath;
};

// Waits (bounded) for the detached child to write `file`.
std::string awaitFile(const std::filesystem::path& file)
{
    // The script touches the ".done" marker after writing its output, so the marker means the file
    // is complete. The wait ends after 500 x 10 ms = 5 s at the latest, and the comparison then
    // fails on the text.
    for (int i = 0; i < 500 && !std::filesystem::exists(file.string() + ".done"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SystemOpener, PassesThePathAsOneArgumentWithoutAShell)
{
    const StandInOpenCommand command(
        "out=\"$(dirname \"$0\")/args\"\nprintf '%s\\n' \"$#\" \"$1\" > \"$out\"\ntouch \"$out.done\"\n");
    // A shell would split this name at the spaces, run the substitutions and create "pwned";
    // passed directly, it stays one argument.
    const std::filesystem::path hostile = "/tmp/BraxoDesk/a b; touch pwned $(id) `id`.pdf";
    ASSERT_TRUE(SystemOpener().open(hostile).ok());
    EXPECT_EQ(awaitFile(command.folder() / "args"), "1\n" + hostile.string() + "\n");
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(SystemOpener, MissingOpenCommandAnswersTheOsText)
{
    const char* path = std::getenv("PATH");
    const std::string saved = path ? path : "";
    ScratchFolder empty;
    ::setenv("PATH", empty.path().c_str(), 1);
    const auto opened = SystemOpener().open("/tmp/a.pdf");
    ::setenv("PATH", saved.c_str(), 1);
    // PATH is already restored here, because a failing ASSERT leaves the test at once.
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().message, "No such file or directory");
}

}  // namespace
