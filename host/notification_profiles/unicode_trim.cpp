/*
 * Trims Unicode white space from a UTF-8 view, first forward from the front, then backward from
 * the back, one encoded character at a time. Each pass measures a sequence by its lead byte,
 * decodes it and stops at the first character that is not white space. The result is a view into
 * the caller's bytes, so it is valid only as long as they are.
 */
#include "notification_profiles/unicode_trim.h"

#include <cstdint>

namespace braxo {

namespace {

bool isWhiteSpace(std::uint32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680
        || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F
        || c == 0x3000;
}

// Length in bytes of the UTF-8 sequence starting with `lead`; 1 for a byte that starts none.
std::size_t sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 1;
}

std::uint32_t decodeAt(std::string_view text, std::size_t at, std::size_t length)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    if (length == 1)
        return lead;
    // Keeps the payload bits of the lead byte: for length 3 the mask is 0x0F, so E3 80 80 decodes
    // to 0x3000.
    std::uint32_t c = lead & (0xFF >> (length + 1));
    for (std::size_t i = 1; i < length; ++i)
        c = (c << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    return c;
}

}  // namespace

std::string_view trimUnicodeWhiteSpace(std::string_view text)
{
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t length = sequenceLength(static_cast<unsigned char>(text[begin]));
        // The length test must come first, because decodeAt reads `length` bytes without checking
        // bounds.
        if (begin + length > text.size() || !isWhiteSpace(decodeAt(text, begin, length)))
            break;
        begin += length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        std::size_t start = end - 1;
        // Steps back over continuation bytes (10xxxxxx) to the lead byte, never past `begin`.
        while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        const std::size_t length = sequenceLength(static_cast<unsigned char>(text[start]));
        if (start + length != end || !isWhiteSpace(decodeAt(text, start, length)))
            break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

}  // namespace braxo
