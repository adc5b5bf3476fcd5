#include "save_download/utf8_text.h"

namespace braxo {

namespace {

// The allowed range of the second byte after `lead` (narrower than 80..BF for E0, ED, F0 and F4,
// which rules out overlong forms, surrogates and values above U+10FFFF).
bool validSecondByte(unsigned char lead, unsigned char second)
{
    switch (lead) {
    case 0xE0: return second >= 0xA0 && second <= 0xBF;
    case 0xED: return second >= 0x80 && second <= 0x9F;
    case 0xF0: return second >= 0x90 && second <= 0xBF;
    case 0xF4: return second >= 0x80 && second <= 0x8F;
    default: return second >= 0x80 && second <= 0xBF;
    }
}

}  // namespace

std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& position)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(position);
    std::size_t length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        ++position;
        return lead;
    }
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, value = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, value = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, value = lead & 0x07;
    else {
        ++position;
        return std::nullopt;
    }
    // An invalid sequence is skipped as its longest valid beginning (one replacement for it).
    std::size_t consumed = 1;
    for (; consumed < length; ++consumed) {
        if (position + consumed >= text.size())
            break;
        const unsigned char next = byte(position + consumed);
        const bool valid = consumed == 1 ? validSecondByte(lead, next) : (next & 0xC0) == 0x80;
        if (!valid)
            break;
        value = (value << 6) | (next & 0x3F);
    }
    position += consumed;
    if (consumed < length)
        return std::nullopt;
    return value;
}

std::string lossyUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t start = position;
        if (nextCodePoint(text, position))
            out.append(text.substr(start, position - start));
        else
            out.append("\xEF\xBF\xBD");
    }
    return out;
}

}  // namespace braxo
