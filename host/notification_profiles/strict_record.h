#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "common/strict_json.h"

namespace braxo::strict_record {

// Field readers for the host's strict JSON records. Each failure names the field, prefixed by
// `path` ("" at the top, "person." inside a nested record): "missing field title",
// "unknown field extra", "field version must be an unsigned 16-bit integer".

// Fails on the first key of `object` not in `allowed`.
[[nodiscard]] Status onlyKnownKeys(const Json& object, std::initializer_list<std::string_view> allowed, std::string_view path = {});

[[nodiscard]] Result<std::string> readString(const Json& object, std::string_view key, std::string_view path = {});

// Absent and null both read as no value.
[[nodiscard]] Result<std::optional<std::string>> readOptionalString(const Json& object, std::string_view key, std::string_view path = {});

[[nodiscard]] Result<bool> readBool(const Json& object, std::string_view key, std::string_view path = {});

// An integer from 0 to `max` (a fraction, a negative number or a larger one is refused).
[[nodiscard]] Result<std::uint64_t> readUnsigned(const Json& object, std::string_view key, std::uint64_t max,
    std::string_view typeName, std::string_view path = {});

// The member `key`, which must be present and of `type` (object or array).
[[nodiscard]] Result<Json> readObject(const Json& object, std::string_view key, std::string_view path = {});
[[nodiscard]] Result<Json> readArray(const Json& object, std::string_view key, std::string_view path = {});

// Moves a read value into `into`, or its failure into `failure`; false on failure. Chains reads
// with && so the first failure wins.
template <typename T>
bool take(Result<T> read, T& into, Error& failure)
{
    if (!read) {
        failure = read.error();
        return false;
    }
    into = std::move(read).value();
    return true;
}

}  // namespace braxo::strict_record
