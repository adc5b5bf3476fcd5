/*
 * Tries names in turn until one can be created; the descriptor is closed at once, as the file
 * itself holds the claim.
 */
#include "save_download/unique_destination.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "save_download/file_name_rules.h"

namespace braxo {

Result<std::filesystem::path> reserveUniqueDestination(const std::filesystem::path& folder, const std::string& name)
{
    for (unsigned long counter = 0;; ++counter) {
        const std::filesystem::path candidate = folder / (counter == 0 ? name : duplicateFileName(name, counter));
        // O_EXCL makes the check and the creation one step, and it fails on a link even when its
        // target is missing.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return candidate;
        }
        // Trying further names after, say, a missing folder would never end.
        if (errno != EEXIST)
            return Error{std::system_category().message(errno)};
    }
}

}  // namespace braxo
