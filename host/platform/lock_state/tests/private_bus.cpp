/*
 * Starts a dbus-daemon as a child process and learns its address through a pipe on the child's
 * standard output. The constructor returns only once the address is known, so the bus can be used
 * at once; the destructor ends the child and reaps it.
 */
#include "platform/lock_state/tests/private_bus.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

extern char** environ;

namespace braxo::testing_support {

PrivateBus::PrivateBus()
{
    int out[2];
    if (pipe(out) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 1 of the child becomes the pipe, which is where --print-address=1 writes.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // Its complaints about this machine's limits are no test outcome.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>("--session"), const_cast<char*>("--nofork"),
        const_cast<char*>("--print-address=1"), nullptr};
    const int spawned = posix_spawnp(&m_pid, "dbus-daemon", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, a daemon that exits without printing gives end of file
    // below instead of an endless wait.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        throw std::runtime_error("dbus-daemon could not be started");
    }
    char c = 0;
    // Stops at the newline, since the daemon keeps running and end of file may not come.
    while (read(out[0], &c, 1) == 1 && c != '\n')
        m_address.push_back(c);
    close(out[0]);
    if (m_address.empty()) {
        // The destructor does not run when a constructor throws, so the child is ended and reaped
        // here.
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        throw std::runtime_error("dbus-daemon printed no address");
    }
}

PrivateBus::~PrivateBus()
{
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
}

}  // namespace braxo::testing_support
