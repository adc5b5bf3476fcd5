/*
 * Helpers for JSON whose keys matter: one finds a key outside an allowed list, the other rebuilds
 * a value with its keys in order.
 */
#include "common/strict_json.h"

#include <algorithm>
#include <map>

namespace braxo {

std::optional<std::string> firstUnknownKey(const Json& object, std::initializer_list<std::string_view> allowed)
{
    for (const auto& [key, _] : object.items()) {
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
            return key;
    }
    return std::nullopt;
}

Json sortedKeys(const Json& value)
{
    if (value.is_object()) {
        // Json keeps insertion order, so the keys are sorted in a map first and then inserted in
        // that order.
        std::map<std::string, Json> sorted;
        for (const auto& [key, item] : value.items())
            sorted.emplace(key, sortedKeys(item));
        Json out = Json::object();
        for (auto& [key, item] : sorted)
            out[key] = std::move(item);
        return out;
    }
    // Elements keep their places; only objects inside them are reordered.
    if (value.is_array()) {
        Json out = Json::array();
        for (const auto& item : value)
            out.push_back(sortedKeys(item));
        return out;
    }
    return value;
}

}  // namespace braxo
