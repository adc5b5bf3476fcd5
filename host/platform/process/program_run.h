#pragma once

#include <string>
#include <vector>

#include "common/result.h"

namespace braxo {

struct ProgramOutput final {
    int exitStatus = -1;     // the exit code, or -1 when the program did not exit normally
    std::string standardOut;
};

// Runs `program` (looked up on PATH) with `arguments` without a shell, standard input on
// /dev/null, waits for it and collects its standard output. For tools and tests; the failure is
// the OS error's text when the program cannot be started.
[[nodiscard]] Result<ProgramOutput> runProgram(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace braxo
