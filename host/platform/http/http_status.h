#pragma once

#include <string>
#include <string_view>

namespace braxo {

// The standard reason phrase of an HTTP status code ("Not Found" for 404), empty when the code
// has none.
[[nodiscard]] std::string_view reasonPhrase(int status);

// "404 Not Found"; a code without a standard phrase reads "599 <unknown status code>".
[[nodiscard]] std::string statusText(int status);

[[nodiscard]] inline bool isSuccessStatus(int status) { return status >= 200 && status <= 299; }

}  // namespace braxo
