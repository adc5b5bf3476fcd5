#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace braxo {

// The code point starting at `position` of UTF-8 `text`, advancing `position` past it; nothing
// when the bytes there are not valid UTF-8 (`position` then skips the longest valid beginning of
// a sequence, at least one byte, as one replacement character stands for).
[[nodiscard]] std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& position);

// `text` with every invalid UTF-8 sequence replaced by U+FFFD (paths are bytes; answers are JSON).
[[nodiscard]] std::string lossyUtf8(std::string_view text);

}  // namespace braxo
