/*
 * Splits off the scheme by hand and leaves http and https URLs to libcurl's URL parser for
 * checking and normalizing. The text is stripped of controls first, so both steps see the same
 * cleaned input. Other schemes skip libcurl and come back with that cleaned text.
 */
#include "platform/http/absolute_url.h"

#include <curl/curl.h>

#include <memory>

namespace braxo {

namespace {

bool isAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string withoutSurroundingControls(std::string_view text)
{
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
    // count as a control.
    const auto isC0OrSpace = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!text.empty() && isC0OrSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isC0OrSpace(text.back()))
        text.remove_suffix(1);
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c != '\t' && c != '\n' && c != '\r')
            out.push_back(c);
    }
    return out;
}

// The scheme when `text` starts with one ("alpha *(alpha / digit / + / - / .) :"), else empty.
std::string leadingScheme(std::string_view text)
{
    if (text.empty() || !isAsciiAlpha(text.front()))
        return {};
    std::string scheme;
    for (const char c : text) {
        if (c == ':')
            return scheme;
        if (!isAsciiAlpha(c) && !isAsciiDigit(c) && c != '+' && c != '-' && c != '.')
            return {};
        scheme.push_back(asciiLower(c));
    }
    // The text ended without a colon, as "report" does; "files/report.pdf" already stopped at the
    // slash.
    return {};
}

struct CurlUrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

}  // namespace

Result<AbsoluteUrl> parseAbsoluteUrl(std::string_view text)
{
    const std::string input = withoutSurroundingControls(text);
    std::string scheme = leadingScheme(input);
    if (scheme.empty())
        return Error{std::string(kRelativeUrlMessage)};
    if (scheme != "http" && scheme != "https")
        return AbsoluteUrl{std::move(scheme), input};

    std::unique_ptr<CURLU, CurlUrlDeleter> url(curl_url());
    if (!url)
        return Error{"out of memory"};
    if (const CURLUcode code = curl_url_set(url.get(), CURLUPART_URL, input.c_str(), 0); code != CURLUE_OK)
        return Error{curl_url_strerror(code)};
    // libcurl allocates this string. AbsoluteUrl copies it into its own, so it can be released
    // with curl_free before returning.
    char* href = nullptr;
    if (const CURLUcode code = curl_url_get(url.get(), CURLUPART_URL, &href, 0); code != CURLUE_OK)
        return Error{curl_url_strerror(code)};
    AbsoluteUrl parsed{std::move(scheme), href};
    curl_free(href);
    return parsed;
}

}  // namespace braxo
