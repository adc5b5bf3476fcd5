/*
 * Streams a response body into a descriptor through two httpGet handlers: one lets only 2xx
 * statuses pass, the other writes each piece.
 */
#include "platform/http/http_file_download.h"

#include <unistd.h>

#include <cerrno>
#include <optional>
#include <system_error>

#include "platform/http/http_get.h"
#include "platform/http/http_status.h"

namespace braxo {

namespace {

bool writeAll(int fd, std::span<const char> chunk, std::optional<Error>& failure)
{
    const char* data = chunk.data();
    std::size_t left = chunk.size();
    // write may take only part of the chunk, so the loop advances by what was taken.
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0) {
            failure = Error{std::system_category().message(errno)};
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

Result<int> httpGetIntoFile(const std::string& url, int fd)
{
    std::optional<Error> writeFailure;
    HttpGetHandlers handlers;
    handlers.onStatus = [](int status) { return isSuccessStatus(status); };
    handlers.onData = [&](std::span<const char> chunk) { return writeAll(fd, chunk, writeFailure); };
    auto status = httpGet(url, handlers);
    // Checked before the status: httpGet treats a stop by a handler as an answer, so a full disk
    // would otherwise be reported as a plain 200.
    if (writeFailure)
        return *writeFailure;
    return status;
}

}  // namespace braxo
