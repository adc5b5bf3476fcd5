#pragma once

#include <string_view>

namespace braxo {

// `text` (UTF-8) without the Unicode white space (the White_Space property: ASCII blanks,
// U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000) at both ends.
// A title of no-break spaces is as blank as one of ASCII spaces.
[[nodiscard]] std::string_view trimUnicodeWhiteSpace(std::string_view text);

// True when nothing but white space is left after trimming.
[[nodiscard]] inline bool isBlank(std::string_view text) { return trimUnicodeWhiteSpace(text).empty(); }

}  // namespace braxo
