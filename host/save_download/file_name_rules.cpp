/*
 * Reduces a proposed name to a single file name and builds numbered variants of it.
 * sanitizeFileName trims, keeps the last path component, replaces control and reserved characters,
 * trims again and drops trailing dots; if nothing is left before or after the replacing, the
 * fallback name is used. Text is handled as a list of pieces, byte ranges with their code point,
 * so that cuts fall between characters of any length.
 */
#include "save_download/file_name_rules.h"

#include <algorithm>
#include <vector>

#include "save_download/utf8_text.h"

namespace braxo {

namespace {

// Unicode White_Space, as trimming a name treats it.
bool isWhiteSpace(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A)
        || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool isReplaced(char32_t c)
{
    constexpr std::u32string_view kReserved = U"\"*/:<>?\\|";
    return c <= 0x1F || (c >= 0x7F && c <= 0x9F) || kReserved.find(c) != std::u32string_view::npos;
}

// The byte range is half-open, [begin, end). A piece without a codePoint counts as neither white
// space nor replaceable, so inside a name its bytes are kept as they are.
struct Piece {
    std::size_t begin;
    std::size_t end;
    std::optional<char32_t> codePoint;
};

std::vector<Piece> pieces(std::string_view text)
{
    std::vector<Piece> out;
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t begin = position;
        const auto codePoint = nextCodePoint(text, position);
        out.push_back({begin, position, codePoint});
    }
    return out;
}

std::string_view trimWhiteSpace(std::string_view text)
{
    const auto all = pieces(text);
    const auto white = [](const Piece& p) { return p.codePoint && isWhiteSpace(*p.codePoint); };
    const auto first = std::find_if_not(all.begin(), all.end(), white);
    if (first == all.end())
        return {};
    // The search from the back must succeed, since `first` found a piece to keep. For " ab " the
    // range runs from byte 1 to byte 3, giving "ab".
    const auto last = std::find_if_not(all.rbegin(), all.rend(), white);
    return text.substr(first->begin, last->end - first->begin);
}

// The last component of a slash-separated path, "." components skipped; empty when there is
// none or it is "..".
std::string_view lastComponent(std::string_view path)
{
    std::string_view last;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        // Empty parts and "." leave `last` alone: "a/b/./" gives "b".
        if (!part.empty() && part != ".")
            last = part;
        if (slash == std::string_view::npos)
            break;
        path.remove_prefix(slash + 1);
    }
    return last == ".." ? std::string_view{} : last;
}

}  // namespace

std::string sanitizeFileName(std::string_view raw)
{
    const std::string_view trimmed = trimWhiteSpace(raw);
    std::string_view component = trimmed.empty() ? std::string_view{} : lastComponent(trimmed);
    if (component.empty())
        component = kFallbackFileName;

    std::string replaced;
    replaced.reserve(component.size());
    for (const Piece& piece : pieces(component)) {
        if (piece.codePoint && isReplaced(*piece.codePoint))
            replaced.push_back('_');
        else
            replaced.append(component.substr(piece.begin, piece.end - piece.begin));
    }

    // Taking a component can expose new blanks, as in "dir/ a.txt", and so can dropping dots:
    // "name ..." becomes "name " and then "name".
    std::string_view name = trimWhiteSpace(replaced);
    while (!name.empty() && name.back() == '.')
        name.remove_suffix(1);
    name = trimWhiteSpace(name);
    // "..." is a valid component but consists of dots alone, so it ends as the fallback here.
    return name.empty() ? std::string(kFallbackFileName) : std::string(name);
}

std::string duplicateFileName(std::string_view name, unsigned long counter)
{
    std::string_view stem = name;
    std::string_view extension;
    bool hasExtension = false;
    // The last dot splits the name unless it is the first character: with counter 1, "a.tar.gz"
    // gives "a.tar (1).gz" and ".env" gives ".env (1)".
    if (const auto dot = name.rfind('.'); dot != std::string_view::npos && dot != 0) {
        stem = name.substr(0, dot);
        extension = name.substr(dot + 1);
        hasExtension = true;
    }
    std::string candidate = stem.empty() ? std::string(kFallbackStem) : std::string(stem);
    candidate += " (" + std::to_string(counter) + ")";
    // The flag is separate because the extension can be empty: "name." gives "name (1).", dot
    // kept.
    if (hasExtension)
        candidate += "." + std::string(extension);
    return candidate;
}

}  // namespace braxo
