#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"

namespace braxo {

// The exclusive hold one process has on a data directory: an advisory lock (flock) on
// "instance.lock" in it. The kernel lets go when the process ends, also after a crash, so there
// is nothing stale to clean up. The descriptor is closed on exec: a program started by this one
// (the updated version) does not inherit the hold.
class SingleInstanceLock final {
public:
    // Takes the lock without waiting. Nothing (no error) when another process holds it; an error
    // when the lock file cannot be opened (an unwritable data directory).
    [[nodiscard]] static Result<std::optional<SingleInstanceLock>> tryAcquire(const std::filesystem::path& dataDir);

    SingleInstanceLock(SingleInstanceLock&& other) noexcept;
    SingleInstanceLock& operator=(SingleInstanceLock&& other) noexcept;
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;
    ~SingleInstanceLock();

private:
    explicit SingleInstanceLock(int fd) : m_fd(fd) {}
    int m_fd = -1;
};

inline constexpr const char* kSingleInstanceLockFileName = "instance.lock";

// Makes `directory` (and missing parents) if needed and accepts it only when it is a real
// directory, not a symbolic link, owned by this user and closed to everyone else (mode 0700
// or stricter). The reason when it is not.
[[nodiscard]] Status ensurePrivateDirectory(const std::filesystem::path& directory);

// Where the running instance of `dataDir` listens for later launches: a socket named after the
// data directory in the first private directory of `candidates` (first one that exists or can be made
// private), else in the data directory itself. Only this user can create or reach it there, so
// no other account can stand in for the running instance.
[[nodiscard]] Result<std::filesystem::path> singleInstanceSocketPath(
    const std::filesystem::path& dataDir, const std::vector<std::filesystem::path>& candidates);

// The candidates of this platform: $XDG_RUNTIME_DIR/com.braxo.desk, then /tmp/com.braxo.desk-<uid>.
[[nodiscard]] std::vector<std::filesystem::path> privateRuntimeDirectoryCandidates();

}  // namespace braxo
