/*
 * Parses an absolute http, https, ws or wss URL into its parts, refusing it at the first part that
 * is invalid. The text is cleaned, then cut from left to right: scheme, authority, and from what
 * remains the fragment, query and path. The authority is split again into credentials, host and
 * port. A host goes down one of two roads: a bracketed one is parsed as IPv6 and written back in
 * its shortest form, any other is percent-decoded, mapped to ASCII and then read as IPv4 if its
 * last label is a number.
 */
#include "notification_profiles/whatwg_url.h"

#include <array>
#include <cstdlib>
#include <vector>

#include <idn2.h>

namespace braxo {

namespace {

bool isAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool isAsciiHexDigit(char c) { return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
char toLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Expects a hexadecimal digit; callers test with isAsciiHexDigit first, since any other character
// would give a meaningless value.
int hexValue(char c)
{
    if (isAsciiDigit(c))
        return c - '0';
    return toLower(c) - 'a' + 10;
}

std::optional<std::uint16_t> defaultPort(std::string_view scheme)
{
    if (scheme == "http" || scheme == "ws")
        return 80;
    if (scheme == "https" || scheme == "wss")
        return 443;
    return std::nullopt;
}

std::string percentDecode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A "%" without two hex digits after it is copied as it stands, so "100%" is unchanged
        // here; parseHost refuses it later because "%" is a forbidden host character.
        if (text[i] == '%' && i + 2 < text.size() && isAsciiHexDigit(text[i + 1]) && isAsciiHexDigit(text[i + 2])) {
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// One part of an IPv4 address: decimal, octal with a leading 0, hexadecimal with 0x.
std::optional<std::uint64_t> parseIpv4Number(std::string_view part)
{
    if (part.empty())
        return std::nullopt;
    int radix = 10;
    if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
        radix = 16;
        part.remove_prefix(2);
    } else if (part.size() >= 2 && part[0] == '0') {
        radix = 8;
        part.remove_prefix(1);
    }
    // A bare "0x" has lost its prefix by now and counts as zero. A single "0" never gets here
    // empty, since both prefix cases need at least two characters.
    if (part.empty())
        return 0;
    std::uint64_t value = 0;
    for (char c : part) {
        int digit = -1;
        if (radix == 16 && isAsciiHexDigit(c))
            digit = hexValue(c);
        else if (radix == 10 && isAsciiDigit(c))
            digit = c - '0';
        else if (radix == 8 && c >= '0' && c <= '7')
            digit = c - '0';
        if (digit < 0)
            return std::nullopt;
        value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
        if (value > 0xFFFFFFFFull * 256)
            value = 0xFFFFFFFFull * 256;  // far out of range already; keep it from wrapping
    }
    return value;
}

// Gives back at least one part, even for empty text, so callers may use back() without a check.
// The parts are views into `text`.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            return parts;
        start = at + 1;
    }
}

// A host whose last label is a number is an IPv4 address (and must then be a valid one).
bool endsInNumber(std::string_view host)
{
    auto parts = split(host, '.');
    // One trailing dot is ignored, so "1.2.3.4." still ends in a number, while an empty host does
    // not.
    if (parts.back().empty()) {
        if (parts.size() == 1)
            return false;
        parts.pop_back();
    }
    const std::string_view last = parts.back();
    if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos)
        return true;
    return parseIpv4Number(last).has_value() && last.size() >= 2 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X');
}

// Accepts one to four parts and returns the address as four decimal numbers joined by dots.
std::optional<std::string> parseIpv4(std::string_view host)
{
    auto parts = split(host, '.');
    if (parts.back().empty() && parts.size() > 1)
        parts.pop_back();
    if (parts.size() > 4)
        return std::nullopt;
    std::vector<std::uint64_t> numbers;
    for (auto part : parts) {
        auto number = parseIpv4Number(part);
        if (!number)
            return std::nullopt;
        numbers.push_back(*number);
    }
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
        if (numbers[i] > 255)
            return std::nullopt;
    const std::uint64_t limit = 1ull << (8 * (5 - numbers.size()));
    if (numbers.back() >= limit)
        return std::nullopt;
    std::uint64_t address = numbers.back();
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
        address += numbers[i] << (8 * (3 - i));
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += std::to_string((address >> shift) & 0xFF);
        if (shift)
            out.push_back('.');
    }
    return out;
}

// Reads the text between the brackets into eight 16-bit pieces. `compress` remembers the piece
// index just after a "::", and the pieces read after it are moved to the end once their number is
// known.
std::optional<std::array<std::uint16_t, 8>> parseIpv6(std::string_view input)
{
    std::array<std::uint16_t, 8> address{};
    std::size_t pieceIndex = 0;
    std::optional<std::size_t> compress;
    std::size_t p = 0;
    // Reading past the end gives a NUL, which is no digit, colon or dot, so the look-ahead below
    // needs no bounds checks of its own.
    const auto at = [&](std::size_t i) { return i < input.size() ? input[i] : '\0'; };
    if (at(p) == ':') {
        if (at(p + 1) != ':')
            return std::nullopt;
        p += 2;
        // The "::" takes up one zero piece here, so the next piece is stored after it.
        compress = ++pieceIndex;
    }
    while (p < input.size()) {
        if (pieceIndex == 8)
            return std::nullopt;
        // A colon at the start of a piece means the previous one was followed by "::"; a second
        // "::" would make the length of each gap ambiguous and is refused.
        if (at(p) == ':') {
            if (compress)
                return std::nullopt;
            ++p;
            compress = ++pieceIndex;
            continue;
        }
        std::uint32_t value = 0;
        std::size_t length = 0;
        while (length < 4 && isAsciiHexDigit(at(p))) {
            value = value * 16 + static_cast<std::uint32_t>(hexValue(at(p)));
            ++p;
            ++length;
        }
        if (at(p) == '.') {
            // A dotted IPv4 tail fills two pieces, so it can start no later than piece 6.
            if (length == 0 || pieceIndex > 6)
                return std::nullopt;
            // The first decimal number has already been read as hexadecimal; go back and read it
            // again as decimal.
            p -= length;
            std::size_t numbersSeen = 0;
            while (p < input.size()) {
                std::optional<std::uint32_t> ipv4Piece;
                if (numbersSeen > 0) {
                    if (at(p) == '.' && numbersSeen < 4)
                        ++p;
                    else
                        return std::nullopt;
                }
                if (!isAsciiDigit(at(p)))
                    return std::nullopt;
                while (isAsciiDigit(at(p))) {
                    const std::uint32_t number = static_cast<std::uint32_t>(at(p) - '0');
                    if (!ipv4Piece)
                        ipv4Piece = number;
                    else if (*ipv4Piece == 0)
                        return std::nullopt;
                    else
                        ipv4Piece = *ipv4Piece * 10 + number;
                    if (*ipv4Piece > 255)
                        return std::nullopt;
                    ++p;
                }
                // Two decimal numbers share one piece: 192 and 168 give 192 * 256 + 168, or
                // 0xC0A8. The piece index therefore moves on only after the second and the fourth
                // number.
                address[pieceIndex] = static_cast<std::uint16_t>(address[pieceIndex] * 0x100 + *ipv4Piece);
                ++numbersSeen;
                if (numbersSeen == 2 || numbersSeen == 4)
                    ++pieceIndex;
            }
            if (numbersSeen != 4)
                return std::nullopt;
            break;
        }
        if (at(p) == ':') {
            ++p;
            // A single colon at the end, as in "1:", promises a piece that never comes.
            if (p >= input.size())
                return std::nullopt;
        } else if (p < input.size()) {
            return std::nullopt;
        }
        address[pieceIndex++] = static_cast<std::uint16_t>(value);
    }
    if (compress) {
        // Moves the pieces after "::" to the end and leaves zeros in the gap. For "::1" the value
        // 1 sits at index 1 with `compress` 1 and `pieceIndex` 2, so there is one swap, between
        // index 7 and index 1.
        std::size_t swaps = pieceIndex - *compress;
        pieceIndex = 7;
        while (pieceIndex != 0 && swaps > 0) {
            std::swap(address[pieceIndex], address[*compress + swaps - 1]);
            --pieceIndex;
            --swaps;
        }
    } else if (pieceIndex != 8) {
        return std::nullopt;
    }
    return address;
}

std::string serializeIpv6(const std::array<std::uint16_t, 8>& address)
{
    // The first longest run of two or more zero pieces is written as "::".
    std::optional<std::size_t> compress;
    // Starting at 1 leaves a lone zero piece written as "0", and the strict comparison below keeps
    // the first of two equally long runs.
    std::size_t bestLength = 1;
    for (std::size_t i = 0; i < 8;) {
        std::size_t j = i;
        while (j < 8 && address[j] == 0)
            ++j;
        if (j - i > bestLength) {
            bestLength = j - i;
            compress = i;
        }
        i = j == i ? i + 1 : j;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "[";
    bool ignore0 = false;
    for (std::size_t i = 0; i < 8; ++i) {
        if (ignore0 && address[i] == 0)
            continue;
        ignore0 = false;
        if (compress == i) {
            // Past the first piece, the previous one has already written a colon, so one more
            // completes the "::". For 1:0:0:0:0:0:0:1 the output grows as "1:", "1::", "1::1".
            out += i == 0 ? "::" : ":";
            ignore0 = true;
            continue;
        }
        std::string piece;
        std::uint16_t value = address[i];
        // The body runs at least once, so a zero piece is written as "0"; other pieces get no
        // leading zeros.
        do {
            piece.insert(piece.begin(), kHex[value & 0xF]);
            value >>= 4;
        } while (value);
        out += piece;
        if (i != 7)
            out.push_back(':');
    }
    return out + "]";
}

bool isForbiddenDomainCodePoint(unsigned char c)
{
    if (c <= 0x20 || c == 0x7F)
        return true;
    switch (c) {
    case '#': case '%': case '/': case ':': case '<': case '>': case '?': case '@': case '[': case '\\': case ']':
    case '^': case '|':
        return true;
    default:
        return false;
    }
}

std::optional<std::string> domainToAscii(const std::string& domain)
{
    bool ascii = true;
    for (unsigned char c : domain)
        ascii = ascii && c < 0x80;
    // A name of ASCII bytes alone is just lower-cased; libidn2 is called only when some byte is
    // 0x80 or above.
    if (ascii) {
        std::string out;
        for (char c : domain)
            out.push_back(toLower(c));
        return out;
    }
    char* converted = nullptr;
    if (idn2_to_ascii_8z(domain.c_str(), &converted, IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL) != IDN2_OK)
        return std::nullopt;
    std::string out(converted);
    // libidn2 allocated this buffer, so it is released with idn2_free, after the copy above.
    idn2_free(converted);
    for (char& c : out)
        c = toLower(c);
    return out;
}

std::optional<std::string> parseHost(std::string_view input)
{
    if (input.empty())
        return std::nullopt;
    if (input.front() == '[') {
        // This also refuses a lone "[", so the substr below has at least two characters to work
        // with.
        if (input.back() != ']')
            return std::nullopt;
        auto address = parseIpv6(input.substr(1, input.size() - 2));
        if (!address)
            return std::nullopt;
        return serializeIpv6(*address);
    }
    // Decoding comes before the checks that follow, so an escaped character is judged by what it
    // stands for: "a%2Fb" turns into "a/b" and is refused for its slash.
    auto ascii = domainToAscii(percentDecode(input));
    if (!ascii || ascii->empty())
        return std::nullopt;
    for (unsigned char c : *ascii)
        if (isForbiddenDomainCodePoint(c))
            return std::nullopt;
    if (endsInNumber(*ascii))
        return parseIpv4(*ascii);
    return ascii;
}

bool isSingleDot(std::string_view segment)
{
    return segment == "." || segment == "%2e" || segment == "%2E";
}

bool isDoubleDot(std::string_view segment)
{
    if (segment.size() < 2 || segment.size() > 6)
        return false;
    std::string lower;
    for (char c : segment)
        lower.push_back(toLower(c));
    return lower == ".." || lower == ".%2e" || lower == "%2e." || lower == "%2e%2e";
}

// The path of a special URL: "/" and "\" both separate segments, "." and ".." are resolved.
std::string normalisePath(std::string_view path)
{
    std::vector<std::string_view> segments;
    // A path that is not empty begins with a slash or back slash, because the authority ended
    // there; skip it so that it does not yield an empty first segment.
    std::size_t start = path.empty() ? 0 : 1;
    // `start` may equal the size: for "/a/" this adds a last empty segment, which keeps the
    // trailing slash.
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        const bool last = end == std::string_view::npos;
        if (last)
            end = path.size();
        const std::string_view segment = path.substr(start, end - start);
        if (isDoubleDot(segment)) {
            // A ".." at the root has nothing to remove and is dropped.
            if (!segments.empty())
                segments.pop_back();
            // A dot segment at the end stands for a directory, and the empty segment keeps its
            // slash: "/a/b/.." becomes "/a/".
            if (last)
                segments.emplace_back();
        } else if (isSingleDot(segment)) {
            if (last)
                segments.emplace_back();
        } else {
            segments.push_back(segment);
        }
        start = end + 1;
        if (last)
            break;
    }
    std::string out;
    for (auto segment : segments) {
        out.push_back('/');
        out.append(segment);
    }
    return out.empty() ? "/" : out;
}

}  // namespace

std::optional<SpecialUrl> parseSpecialUrl(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20)
        text.remove_suffix(1);
    // Tabs and line breaks go before any parsing, so one in the middle of the scheme or host does
    // not split it. The views taken below point into this copy, and the results are copied out as
    // strings.
    std::string input;
    for (char c : text)
        if (c != '\t' && c != '\n' && c != '\r')
            input.push_back(c);

    if (input.empty() || !isAsciiAlpha(input.front()))
        return std::nullopt;
    std::size_t colon = 0;
    while (colon < input.size() && (isAsciiAlpha(input[colon]) || isAsciiDigit(input[colon]) || input[colon] == '+'
               || input[colon] == '-' || input[colon] == '.'))
        ++colon;
    if (colon >= input.size() || input[colon] != ':')
        return std::nullopt;

    SpecialUrl url;
    for (std::size_t i = 0; i < colon; ++i)
        url.scheme.push_back(toLower(input[i]));
    // Needs the lower-cased scheme, as does defaultPort further down.
    if (url.scheme != "http" && url.scheme != "https" && url.scheme != "ws" && url.scheme != "wss")
        return std::nullopt;

    std::string_view rest(input);
    rest.remove_prefix(colon + 1);
    // Any number of slashes of either kind is accepted, even none, so "http:example.com" has the
    // host "example.com".
    while (!rest.empty() && (rest.front() == '/' || rest.front() == '\\'))
        rest.remove_prefix(1);

    // The authority is cut off first, so that an "@" or ":" in the path, query or fragment is not
    // taken for credentials or a port.
    const std::size_t authorityEnd = rest.find_first_of("/\\?#");
    std::string_view authority = rest.substr(0, authorityEnd);
    rest = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);

    // The last "@" ends the credentials: in "a@b@host" the user name is "a@b". The first colon
    // inside them starts the password, which may hold further colons. Both are stored as written,
    // without decoding.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        const std::string_view userinfo = authority.substr(0, at);
        const std::size_t split = userinfo.find(':');
        url.username = std::string(userinfo.substr(0, split));
        if (split != std::string_view::npos)
            url.password = std::string(userinfo.substr(split + 1));
        authority.remove_prefix(at + 1);
    }

    std::string_view hostText = authority;
    std::optional<std::string_view> portText;
    const std::size_t bracketClose = authority.find(']');
    // The search starts at the closing bracket, if there is one, so the colons within an IPv6
    // address are not read as the start of a port.
    const std::size_t portColon = authority.find(':', bracketClose == std::string_view::npos ? 0 : bracketClose);
    if (portColon != std::string_view::npos) {
        hostText = authority.substr(0, portColon);
        portText = authority.substr(portColon + 1);
    }
    auto host = parseHost(hostText);
    if (!host)
        return std::nullopt;
    url.host = std::move(*host);
    // A colon with nothing after it, as in "example.com:", counts as no port.
    if (portText && !portText->empty()) {
        std::uint32_t port = 0;
        for (char c : *portText) {
            if (!isAsciiDigit(c))
                return std::nullopt;
            port = port * 10 + static_cast<std::uint32_t>(c - '0');
            // Checking after each digit keeps a long run of digits from overflowing `port`.
            if (port > 65535)
                return std::nullopt;
        }
        // The default depends on the scheme: 443 is dropped for https but kept for http.
        if (port != defaultPort(url.scheme))
            url.port = static_cast<std::uint16_t>(port);
    }

    // The fragment has to go before the query, because a "?" after the "#" belongs to the
    // fragment.
    const std::size_t hash = rest.find('#');
    if (hash != std::string_view::npos) {
        url.fragment = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    const std::size_t question = rest.find('?');
    if (question != std::string_view::npos) {
        url.query = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    url.path = normalisePath(rest);
    return url;
}

}  // namespace braxo
