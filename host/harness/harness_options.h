/*
 * Declares the flag parser and holds the usage text, which main prints to standard output for help
 * and to standard error after a failed parse.
 */
#pragma once

#include <string>
#include <vector>

#include "app/setup/host_setup.h"
#include "common/result.h"

namespace braxo {

// Parses braxo-host-cli's flags: --data-dir DIR, --vault memory|file:PATH|system,
// --lock-state unknown|locked|unlocked, --downloads-dir DIR.
[[nodiscard]] Result<HostSetupOptions> parseHarnessOptions(const std::vector<std::string>& args);

// Written by hand, so a flag added to the parser must be added here too.
inline constexpr const char* kHarnessUsage =
    "usage: braxo-host-cli [--data-dir DIR] [--vault memory|file:PATH|system]\n"
    "                      [--lock-state unknown|locked|unlocked] [--downloads-dir DIR]\n"
    "Reads JSON lines {\"window\":\"<label>\",\"command\":\"<name>\",\"args\":{...}} on standard input and\n"
    "answers each with {\"ok\":<result>} or {\"error\":\"<message>\"}; host events come first as\n"
    "{\"event\":\"<name>\",\"target\":\"<label>\",\"payload\":{...}}.\n";

}  // namespace braxo
