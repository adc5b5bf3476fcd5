/*
 * Reads single members out of a JSON object and reports a missing or mistyped one as an error
 * naming the field. The readers share one pattern: look the member up, fail if it is absent, check
 * its type, then return a copy of the value. Only the optional reader treats absence as a result
 * instead of a failure.
 */
#include "notification_profiles/strict_record.h"

namespace braxo::strict_record {

namespace {

// The separator belongs to `path`, so "person." and "title" join to "person.title", and an empty
// path leaves the key alone.
std::string name(std::string_view path, std::string_view key)
{
    return std::string(path) + std::string(key);
}

Error mustBe(std::string_view path, std::string_view key, std::string_view what)
{
    return Error{"field " + name(path, key) + " must be " + std::string(what)};
}

// Returns a pointer into `object`, or null when the key is absent. It is usable only while that
// object lives unchanged, which is why the readers copy out of it.
const Json* member(const Json& object, std::string_view key)
{
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

}  // namespace

Status onlyKnownKeys(const Json& object, std::initializer_list<std::string_view> allowed, std::string_view path)
{
    if (auto unknown = firstUnknownKey(object, allowed))
        return Error{"unknown field " + name(path, *unknown)};
    return ok();
}

Result<std::string> readString(const Json& object, std::string_view key, std::string_view path)
{
    const Json* value = member(object, key);
    if (!value)
        return Error{"missing field " + name(path, key)};
    if (!value->is_string())
        return mustBe(path, key, "a string");
    return value->get<std::string>();
}

Result<std::optional<std::string>> readOptionalString(const Json& object, std::string_view key, std::string_view path)
{
    // Null and absence are folded together before the type test, so a number still fails with
    // "must be a string or null".
    const Json* value = member(object, key);
    if (!value || value->is_null())
        return std::optional<std::string>();
    if (!value->is_string())
        return mustBe(path, key, "a string or null");
    return std::optional<std::string>(value->get<std::string>());
}

Result<bool> readBool(const Json& object, std::string_view key, std::string_view path)
{
    const Json* value = member(object, key);
    if (!value)
        return Error{"missing field " + name(path, key)};
    if (!value->is_boolean())
        return mustBe(path, key, "a boolean");
    return value->get<bool>();
}

Result<std::uint64_t> readUnsigned(const Json& object, std::string_view key, std::uint64_t max, std::string_view typeName,
    std::string_view path)
{
    const Json* value = member(object, key);
    if (!value)
        return Error{"missing field " + name(path, key)};
    // A non-negative integer may be held as signed or unsigned, so both are accepted; 1.0 is held
    // as a float and is refused.
    const bool whole = value->is_number_unsigned() || (value->is_number_integer() && value->get<std::int64_t>() >= 0);
    // The conversion to unsigned runs only once `whole` holds; otherwise -1 could turn into a huge
    // positive number.
    if (!whole || value->get<std::uint64_t>() > max)
        return mustBe(path, key, typeName);
    return value->get<std::uint64_t>();
}

Result<Json> readObject(const Json& object, std::string_view key, std::string_view path)
{
    const Json* value = member(object, key);
    if (!value)
        return Error{"missing field " + name(path, key)};
    if (!value->is_object())
        return mustBe(path, key, "an object");
    return *value;
}

Result<Json> readArray(const Json& object, std::string_view key, std::string_view path)
{
    const Json* value = member(object, key);
    if (!value)
        return Error{"missing field " + name(path, key)};
    if (!value->is_array())
        return mustBe(path, key, "an array");
    // Returns a copy, so the caller may keep it after `object` is gone.
    return *value;
}

}  // namespace braxo::strict_record
