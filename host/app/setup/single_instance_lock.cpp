/*
 * Keeps one process per data directory by holding a lock on a file inside it, and picks the path
 * of the socket on which that process is reached. The lock lasts as long as the descriptor in m_fd
 * stays open: moves hand it over, the destructor closes it, and -1 marks an object that holds
 * nothing. For the socket, candidate directories are tried in order through
 * ensurePrivateDirectory, with the data directory as the fallback.
 */
#include "app/setup/single_instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/setup/app_identity.h"

namespace braxo {

namespace {

// Local socket paths are short (108 bytes on Linux); the data directory's own name may not fit.
constexpr std::size_t kMaxSocketPath = 100;

// 64-bit FNV-1a as 16 hex digits, so the socket name has a fixed length however long the data
// directory's path is. Every launch must compute the same name, or it would look for the running
// instance at another path.
std::string fnv1aHex(const std::string& text)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(hash));
    return out;
}

}  // namespace

Result<std::optional<SingleInstanceLock>> SingleInstanceLock::tryAcquire(const std::filesystem::path& dataDir)
{
    const auto path = dataDir / kSingleInstanceLockFileName;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return Error{"cannot open " + path.string() + ": " + std::strerror(errno)};
    // A signal may interrupt flock; only that failure (EINTR) is tried again.
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return std::optional<SingleInstanceLock>(SingleInstanceLock(fd));
        if (errno != EINTR)
            break;
    }
    // close may overwrite errno, so the reason is saved before it.
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK)
        return std::optional<SingleInstanceLock>();
    return Error{"cannot lock " + path.string() + ": " + std::strerror(error)};
}

SingleInstanceLock::SingleInstanceLock(SingleInstanceLock&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

SingleInstanceLock& SingleInstanceLock::operator=(SingleInstanceLock&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

SingleInstanceLock::~SingleInstanceLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

Status ensurePrivateDirectory(const std::filesystem::path& directory)
{
    std::error_code error;
    // A failure here is not reported at once: mkdir below then fails and gives the reason. Only
    // the last directory is made with mode 0700.
    if (directory.has_parent_path())
        std::filesystem::create_directories(directory.parent_path(), error);
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST)
        return Error{"cannot create " + directory.string() + ": " + std::strerror(errno)};
    // lstat describes a symbolic link itself, not its target, so a link fails the directory check
    // below.
    struct stat info {};
    if (::lstat(directory.c_str(), &info) != 0)
        return Error{"cannot read " + directory.string() + ": " + std::strerror(errno)};
    if (!S_ISDIR(info.st_mode))
        return Error{directory.string() + " is not a directory"};
    if (info.st_uid != ::getuid())
        return Error{directory.string() + " belongs to another user"};
    // Any group or other bit refuses the directory: 0750 leaves 0050 here, 0700 leaves 0.
    if ((info.st_mode & 0077) != 0)
        return Error{directory.string() + " is open to other users"};
    return ok();
}

Result<std::filesystem::path> singleInstanceSocketPath(
    const std::filesystem::path& dataDir, const std::vector<std::filesystem::path>& candidates)
{
    std::error_code error;
    // Different spellings of one directory, such as "data" and "data/.", must hash to the same
    // name.
    auto absolute = std::filesystem::weakly_canonical(std::filesystem::absolute(dataDir, error), error);
    if (error)
        absolute = dataDir;
    const std::string name = "instance-" + fnv1aHex(absolute.string()) + ".sock";
    for (const auto& directory : candidates) {
        const auto path = directory / name;
        // The length is tested first, so a candidate that cannot fit is not created for nothing.
        if (path.string().size() <= kMaxSocketPath && ensurePrivateDirectory(directory))
            return path;
    }
    // The data directory is this user's own: another account cannot create a socket in it.
    const auto inData = dataDir / "instance.sock";
    if (inData.string().size() > kMaxSocketPath)
        return Error{"no private directory for the instance socket (the data directory's path is too long)"};
    return inData;
}

std::vector<std::filesystem::path> privateRuntimeDirectoryCandidates()
{
    std::vector<std::filesystem::path> out;
    const std::string app(kAppIdentifier);
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime && std::filesystem::path(runtime).is_absolute())
        out.push_back(std::filesystem::path(runtime) / app);
    out.push_back(std::filesystem::path("/tmp") / (app + "-" + std::to_string(::getuid())));
    return out;
}

}  // namespace braxo
