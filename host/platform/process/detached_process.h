#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"

namespace braxo {

// Starts `program` (looked up on PATH when it has no slash) with `arguments`, without a shell,
// in its own session, with its standard streams on /dev/null, and does not wait for it; the
// child is reaped in the background when it ends. The failure is the OS error's text
// ("No such file or directory") when the program cannot be started.
[[nodiscard]] Status launchDetached(const std::string& program, const std::vector<std::string>& arguments);

// The path of the running program's executable file, or nothing when the system does not say.
[[nodiscard]] std::optional<std::filesystem::path> runningExecutable();

}  // namespace braxo
