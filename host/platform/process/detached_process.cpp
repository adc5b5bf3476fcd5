/*
 * Starts programs that outlive the call, and finds the path of the running executable.
 * launchDetached() builds the argument array, spawns the child with its streams on /dev/null, and
 * hands the process id to a background thread that reaps it.
 */
#include "platform/process/detached_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <system_error>
#include <thread>

#if defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

extern char** environ;

namespace braxo {

namespace {

// Frees both spawn structures on every way out of launchDetached(), including the error return.
// Copying is disabled because two owners would destroy the same structures twice.
struct SpawnSetup final {
    posix_spawn_file_actions_t actions{};
    posix_spawnattr_t attributes{};
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

Status launchDetached(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> rawArgv;
    // The pointers refer to the strings in argv, so argv must not change between here and the
    // spawn. The null pointer added below marks the end of the array.
    for (auto& argument : argv)
        rawArgv.push_back(argument.data());
    rawArgv.push_back(nullptr);

    SpawnSetup setup;
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        posix_spawn_file_actions_addopen(&setup.actions, stream, "/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
#if defined(POSIX_SPAWN_SETSID)
    // In a session of its own, the child does not get the signals of the caller's terminal, such
    // as Ctrl+C.
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSID);
#endif
    pid_t child = 0;
    const int error = posix_spawnp(&child, program.c_str(), &setup.actions, &setup.attributes, rawArgv.data(), environ);
    // posix_spawnp() returns the error number itself, so errno is not consulted.
    if (error != 0)
        return Error{std::system_category().message(error)};
    // Without a wait, the ended child would remain as a zombie. The id is captured by value
    // because this function returns long before the thread may finish.
    std::thread([child] { ::waitpid(child, nullptr, 0); }).detach();
    return ok();
}

std::optional<std::filesystem::path> runningExecutable()
{
#if defined(__APPLE__)
    uint32_t size = 0;
    // Called with no buffer, this only stores the needed size, which the second call then uses.
    _NSGetExecutablePath(nullptr, &size);
    std::string path(size, '\0');
    if (_NSGetExecutablePath(path.data(), &size) != 0)
        return std::nullopt;
    std::error_code error;
    // c_str() ends the path at its first null character, dropping the padding of the buffer.
    auto resolved = std::filesystem::canonical(path.c_str(), error);
    return error ? std::nullopt : std::optional<std::filesystem::path>(resolved);
#else
    std::error_code error;
    auto resolved = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::nullopt : std::optional<std::filesystem::path>(resolved);
#endif
}

}  // namespace braxo
