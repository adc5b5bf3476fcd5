#pragma once

#include <string>

#include "common/result.h"

namespace braxo {

// GETs `url` (see httpGet) and, when the final status is 2xx, writes the body to the open file
// descriptor `fd` piece by piece. Any other status stops the transfer before the body: the
// status is answered and nothing is written. Answers the status, the client's text on a
// transport failure, or the OS error's text ("No space left on device") when writing fails.
[[nodiscard]] Result<int> httpGetIntoFile(const std::string& url, int fd);

}  // namespace braxo
