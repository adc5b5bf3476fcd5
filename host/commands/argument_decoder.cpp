/*
 * Turns a call's raw JSON into an object holding just the arguments the command declares.
 * Arguments are checked in declaration order: presence, then type, then shape. The first failure
 * ends decoding with an error that names the command and, where one is at fault, the key.
 */
#include "commands/argument_decoder.h"

#include <string>

namespace braxo {

namespace {

std::string prefix(const CommandSpec& command)
{
    return "invalid arguments for command " + std::string(command.name) + ": ";
}

std::string_view typeName(ArgumentType type)
{
    switch (type) {
    case ArgumentType::String:
        return "a string";
    case ArgumentType::StringOrNull:
        return "a string or null";
    case ArgumentType::UnsignedInteger:
        return "an unsigned integer";
    case ArgumentType::Object:
        return "an object";
    }
    return "a value";
}

bool hasType(const Json& value, ArgumentType type)
{
    switch (type) {
    case ArgumentType::String:
        return value.is_string();
    case ArgumentType::StringOrNull:
        return value.is_string() || value.is_null();
    case ArgumentType::UnsignedInteger:
        // A non-negative number may still be stored as signed, for instance when built from an
        // int, so 5 passes in either form. -1 fails, and so does 3.0, which is stored as floating
        // point.
        return value.is_number_unsigned() || (value.is_number_integer() && value.get<std::int64_t>() >= 0);
    case ArgumentType::Object:
        return value.is_object();
    }
    return false;
}

}  // namespace

Result<Json> decodeArguments(const CommandSpec& command, const Json& args)
{
    // Null stands for "no arguments" only when the command declares none; the loop is then skipped
    // and an empty object returned.
    if (!args.is_object() && !(args.is_null() && command.arguments.empty()))
        return Error{prefix(command) + "expected a JSON object of named arguments"};

    Json decoded = Json::object();
    for (const auto& argument : command.arguments) {
        const std::string key(argument.key);
        const auto found = args.find(key);
        if (found == args.end()) {
            // An absent nullable argument becomes null without a shape check, while an explicit
            // null does go through one.
            if (argument.type == ArgumentType::StringOrNull) {
                decoded[key] = nullptr;
                continue;
            }
            return Error{prefix(command) + "missing required key " + key};
        }
        if (!hasType(*found, argument.type))
            return Error{prefix(command) + "key " + key + " must be " + std::string(typeName(argument.type))};
        // Runs after the type check, so a shape check can rely on the JSON type.
        if (argument.shapeCheck) {
            if (auto problem = argument.shapeCheck(*found))
                return Error{prefix(command) + "key " + key + ": " + *problem};
        }
        decoded[key] = *found;
    }
    return decoded;
}

}  // namespace braxo
