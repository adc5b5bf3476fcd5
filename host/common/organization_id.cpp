/*
 * Checks an organization id by cutting it at the dots and testing the labels one by one, stopping
 * at the first bad one.
 */
#include "common/organization_id.h"

namespace braxo {

namespace {

bool validLabel(std::string_view label)
{
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
        return false;
    // Uppercase letters are refused, not folded.
    for (char c : label) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        if (!allowed)
            return false;
    }
    return true;
}

}  // namespace

bool validOrganizationId(std::string_view id)
{
    if (id.empty() || id.size() > 253)
        return false;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = id.find('.', start);
        // Without a further dot the rest of the id is the last label. "a..b" and "acme." both
        // produce an empty label and are refused.
        const std::string_view label = id.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (!validLabel(label))
            return false;
        if (dot == std::string_view::npos)
            return true;
        start = dot + 1;
    }
}

}  // namespace braxo
