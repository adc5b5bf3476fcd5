#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace braxo {

using Json = nlohmann::ordered_json;

// The name of the first key of `object` that is not in `allowed`, if any. Host records are
// strict: one unknown key makes the whole record invalid.
[[nodiscard]] std::optional<std::string> firstUnknownKey(const Json& object, std::initializer_list<std::string_view> allowed);

// Serializes with the keys of every object sorted, for payloads whose key order is part of the contract.
[[nodiscard]] Json sortedKeys(const Json& value);

}  // namespace braxo
