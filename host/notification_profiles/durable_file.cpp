/*
 * Reads whole files and replaces them through POSIX calls, returning failures as the system's
 * error text. A replacement prepares everything in a temp file and touches the target only by
 * renaming, so a failure before that step leaves the old contents in place.
 */
#include "notification_profiles/durable_file.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace braxo {

namespace {

// One counter for the whole process, advanced once per write attempt.
std::atomic<std::uint64_t> g_tempFileSequence{0};

Error ioError(int error)
{
    return Error{std::system_category().message(error)};
}

// Decodes each sequence and refuses bad continuation bytes, truncated or overlong forms,
// surrogates and values above 0x10FFFF. Empty text is valid.
bool isValidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t minimum = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // 0xC0 and 0xC1 could only start overlong forms, so the range begins at 0xC2.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            minimum = 0x10000;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        // Keeps the lead byte's payload bits. For E2 82 AC the mask is 0x0F, so c goes from 2 to
        // 0x82 to 0x20AC.
        std::uint32_t c = lead & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (next & 0x3F);
        }
        // E0 80 80 decodes to 0, below the minimum 0x800, and is refused as overlong; ED A0 80
        // gives the surrogate 0xD800.
        if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

bool writeAll(int fd, std::string_view contents)
{
    while (!contents.empty()) {
        const ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write may accept only part of the data, so the loop goes on with the rest.
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Flushes to stable storage; on macOS fsync alone leaves the data in the drive's cache.
bool fullSync(int fd)
{
#if defined(__APPLE__)
    if (::fcntl(fd, F_FULLFSYNC) == 0)
        return true;
#endif
    // Also the fallback on macOS when the file system does not support the full flush.
    return ::fsync(fd) == 0;
}

}  // namespace

std::string durableTempName(std::string_view fileName, std::uint64_t sequence)
{
    return "." + std::string(fileName) + "." + std::to_string(::getpid()) + "." + std::to_string(sequence) + ".tmp";
}

Result<std::optional<std::string>> readWholeFile(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Only a missing file counts as absent; a permission error, for example, stays an error.
        if (errno == ENOENT)
            return std::optional<std::string>();
        return ioError(errno);
    }
    std::string contents;
    char buffer[8192];
    while (true) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // Saved first, because close may overwrite errno.
            const int error = errno;
            ::close(fd);
            return ioError(error);
        }
        if (got == 0)
            break;
        contents.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return std::optional<std::string>(std::move(contents));
}

Status replaceFileDurably(
    const std::filesystem::path& path, std::string_view contents, std::string_view fallbackName, unsigned mode)
{
    const std::filesystem::path parent = path.parent_path();
    // A bare file name has an empty parent and is refused, as is a path ending in a slash.
    if (parent.empty() || !path.has_filename())
        return Error{"profile path has no parent"};
    std::error_code created;
    std::filesystem::create_directories(parent, created);
    if (created)
        return Error{created.message()};

    const std::string name = path.filename().string();
    const std::uint64_t sequence = g_tempFileSequence.fetch_add(1);
    const std::filesystem::path temp = parent / durableTempName(isValidUtf8(name) ? name : fallbackName, sequence);

    // The error arrives by value, so unlink cannot change what is reported.
    const auto fail = [&](int error) -> Status {
        ::unlink(temp.c_str());
        return ioError(error);
    };

    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0)
        return fail(errno);  // a stale temp of an earlier process with our pid goes too
    if (!writeAll(fd, contents) || !fullSync(fd)) {
        const int error = errno;
        ::close(fd);
        return fail(error);
    }
    // Some file systems report a delayed write error only here, so it must be checked before the
    // rename.
    if (::close(fd) != 0)
        return fail(errno);
    if (::rename(temp.c_str(), path.c_str()) != 0)
        return fail(errno);
    const int directory = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0)
        return fail(errno);
    const bool synced = fullSync(directory);
    const int syncError = errno;
    ::close(directory);
    // The rename has already consumed the temp name, so the unlink in fail finds nothing of this
    // write to remove.
    if (!synced)
        return fail(syncError);
    return ok();
}

}  // namespace braxo
