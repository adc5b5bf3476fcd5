#pragma once

#include <span>
#include <string_view>

#include "commands/command_entry.h"

namespace braxo {

// Every host command, by exact name. The order is the order of the host surface's documentation.
[[nodiscard]] std::span<const CommandSpec> hostCommandTable();

// The row named `name`, or null for a command the host does not offer.
[[nodiscard]] const CommandSpec* findHostCommand(std::string_view name);

}  // namespace braxo
