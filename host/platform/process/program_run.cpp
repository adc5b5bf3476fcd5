/*
 * Runs a program to its end and returns its standard output and exit status. The child writes into
 * a pipe that the parent drains until end of file, and only then does the parent wait for the
 * child. Standard error is not redirected, so it goes where the caller's goes.
 */
#include "platform/process/program_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

extern char** environ;

namespace braxo {

Result<ProgramOutput> runProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> rawArgv;
    for (auto& argument : argv)
        rawArgv.push_back(argument.data());
    rawArgv.push_back(nullptr);

    int pipeEnds[2];
    // Close-on-exec keeps the pipe's original descriptors out of the child; the copy made by dup2
    // for its standard output stays open.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return Error{std::system_category().message(errno)};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    pid_t child = 0;
    const int error = posix_spawnp(&child, program.c_str(), &actions, nullptr, rawArgv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (error != 0) {
        ::close(pipeEnds[0]);
        return Error{std::system_category().message(error)};
    }
    ProgramOutput output;
    char buffer[4096];
    // The parent's write end is closed by now, so read() returns 0 once no process holds the
    // child's output open. An interrupted read is repeated, not taken as the end.
    while (true) {
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        output.standardOut.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    // Waiting comes after reading: a child with more output than the pipe holds would block on
    // writing and never exit.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // An exit code of 3 is returned as 3; a child ended by a signal has no exit code and gives -1.
    output.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

}  // namespace braxo
