/*
 * Runs the command-line host as a child with pipes on its standard input and output, and exchanges
 * JSON lines with it. Requests are written whole, and replies are cut into lines from a buffer
 * that outlives each call, so bytes read too early serve the next one. Event lines met on the way
 * are gathered in one list across calls and the final drain. A wait that times out is remembered
 * and makes the final step kill the child.
 */
#include "desktop_state/tests/host_cli_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

extern char** environ;

namespace braxo::testing_support {

namespace {

// In milliseconds, for one wait on output; each chunk that arrives starts a new wait.
constexpr int kHangGuardMs = 30000;

}  // namespace

HostCliProcess::HostCliProcess(const std::vector<std::string>& flags)
{
    int in[2];
    int out[2];
    // Close-on-exec leaves the child only the dup2 copies. If it inherited the write end of its
    // own input, it would never see end of input.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);

    std::vector<std::string> args{BRAXO_HOST_CLI};
    args.insert(args.end(), flags.begin(), flags.end());
    std::vector<char*> argv;
    // The pointers refer to the strings in args, which must not change until the spawn is done.
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&m_pid, BRAXO_HOST_CLI, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops the child's ends; with out[1] still open here, reading would never reach
    // end of file after the child exits.
    close(in[0]);
    close(out[1]);
    m_stdin = in[1];
    m_stdout = out[0];
    if (spawned != 0)
        throw std::runtime_error("braxo-host-cli could not be started");
}

HostCliProcess::~HostCliProcess()
{
    if (m_stdin >= 0)
        close(m_stdin);
    if (m_stdout >= 0)
        close(m_stdout);
    // finish() sets the pid to -1 after reaping, so an ended child is not signalled again.
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

bool HostCliProcess::readLine(std::string& line)
{
    while (true) {
        // One read may bring several lines: from "a\nb\nc" the first call returns "a", the second
        // "b", and "c" waits for its newline.
        if (const auto newline = m_buffer.find('\n'); newline != std::string::npos) {
            line = m_buffer.substr(0, newline);
            m_buffer.erase(0, newline + 1);
            return true;
        }
        pollfd ready{m_stdout, POLLIN, 0};
        if (poll(&ready, 1, kHangGuardMs) <= 0) {
            m_hung = true;
            return false;
        }
        char chunk[4096];
        const ssize_t got = read(m_stdout, chunk, sizeof chunk);
        // End of output or a read error ends the lines without marking a hang; an unfinished last
        // line is not returned.
        if (got <= 0)
            return false;
        m_buffer.append(chunk, static_cast<std::size_t>(got));
    }
}

HostCliProcess::Answer HostCliProcess::call(const std::string& window, const std::string& command, const Json& args)
{
    const std::string request = Json{{"window", window}, {"command", command}, {"args", args}}.dump() + "\n";
    if (write(m_stdin, request.data(), request.size()) != static_cast<ssize_t>(request.size()))
        return {{}, nullptr};
    Answer answer{{}, nullptr};
    std::string line;
    while (readLine(line)) {
        Json parsed = Json::parse(line);
        if (parsed.contains("event")) {
            answer.eventsBefore.push_back(parsed);
            m_events.push_back(parsed);
            continue;
        }
        answer.line = parsed;
        break;
    }
    return answer;
}

int HostCliProcess::finish()
{
    close(m_stdin);
    m_stdin = -1;
    std::string line;
    // Draining before waiting keeps the child from blocking on a full pipe and never exiting.
    while (readLine(line)) {
        Json parsed = Json::parse(line);
        if (parsed.contains("event"))
            m_events.push_back(parsed);
    }
    if (m_hung)
        kill(m_pid, SIGKILL);
    int status = 0;
    if (waitpid(m_pid, &status, 0) != m_pid)
        return -1;
    m_pid = -1;
    // An exit with 2 gives 2, while a child killed by SIGKILL (9) gives 128 + 9 = 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace braxo::testing_support
