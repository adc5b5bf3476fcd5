/*
 * Exchanges the contents behind two folder names. The operating system's one-step swap is tried
 * first, and plain renames take over only when it reports that it cannot do this. Other errors go
 * back to the caller as text.
 */
#include "updater/folder_exchange.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <system_error>

namespace braxo {

namespace {

int atomicSwap(const std::filesystem::path& first, const std::filesystem::path& second)
{
#if defined(__APPLE__)
    return renamex_np(first.c_str(), second.c_str(), RENAME_SWAP) == 0 ? 0 : errno;
#else
    return renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) == 0 ? 0 : errno;
#endif
}

// With A as first and B as second: B moves to "B.swap", A becomes B, then "B.swap" becomes A.
Status swapByRenames(const std::filesystem::path& first, const std::filesystem::path& second)
{
    const std::filesystem::path aside = second.string() + ".swap";
    std::error_code error;
    std::filesystem::rename(second, aside, error);
    if (error)
        return Error{error.message()};
    std::filesystem::rename(first, second, error);
    if (error) {
        // The undo has its own error code, so the failure reported is that of the rename and not
        // of the undo.
        std::error_code ignored;
        std::filesystem::rename(aside, second, ignored);
        return Error{error.message()};
    }
    std::filesystem::rename(aside, first, error);
    if (error)
        return Error{error.message()};
    return ok();
}

}  // namespace

Status exchangeFolders(const std::filesystem::path& first, const std::filesystem::path& second)
{
    const int error = atomicSwap(first, second);
    if (error == 0)
        return ok();
    // These codes say that the swap itself is not supported; others, such as a missing folder, are
    // returned without a second try.
    if (error == EINVAL || error == ENOSYS || error == ENOTSUP)
        return swapByRenames(first, second);
    return Error{std::system_category().message(error)};
}

}  // namespace braxo
