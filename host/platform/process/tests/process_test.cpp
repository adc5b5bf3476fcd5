/*
 * Runs real programs to check that arguments, exit codes and OS error texts come through the
 * process helpers unchanged.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/process/detached_process.h"
#include "platform/process/program_run.h"
#include "platform/process/testing/scratch_folder.h"

namespace {

using braxo::launchDetached;
using braxo::runProgram;
using braxo::testing_support::ScratchFolder;

TEST(RunProgram, PassesArgumentsWithoutAShell)
{
    // A shell would expand $HOME and run id; here the three arguments reach printf as they are, so
    // "a b" fills the first %s and the rest fills the second.
    const auto output = runProgram("printf", {"%s|%s", "a b", "$HOME;`id`"});
    ASSERT_TRUE(output.ok()) << output.error().message;
    EXPECT_EQ(output->exitStatus, 0);
    EXPECT_EQ(output->standardOut, "a b|$HOME;`id`");
}

TEST(RunProgram, ReportsTheExitStatus)
{
    const auto output = runProgram("sh", {"-c", "exit 3"});
    ASSERT_TRUE(output.ok());
    EXPECT_EQ(output->exitStatus, 3);
}

TEST(LaunchDetached, MissingProgramIsNamedByTheOsError)
{
    const auto launched = launchDetached("/nonexistent/braxo-no-such-program", {});
    ASSERT_FALSE(launched.ok());
    EXPECT_EQ(launched.error().message, "No such file or directory");
}

TEST(RunningExecutable, IsThisTestProgram)
{
    // The expected name is that of the test binary itself, so renaming the binary means changing
    // it here.
    const auto executable = braxo::runningExecutable();
    ASSERT_TRUE(executable.has_value());
    EXPECT_EQ(executable->filename(), "braxo_process_tests");
}

}  // namespace
