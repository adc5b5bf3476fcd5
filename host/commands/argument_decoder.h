#pragma once

#include "commands/command_entry.h"

namespace braxo {

// Extracts the arguments a command declares, by key, checking each one's type (and a record's
// shape). Keys the command does not declare are ignored. Runs before any caller check or body,
// so a malformed call changes nothing. The result holds exactly the declared keys
// (a StringOrNull argument that was absent reads as null).
[[nodiscard]] Result<Json> decodeArguments(const CommandSpec& command, const Json& args);

}  // namespace braxo
