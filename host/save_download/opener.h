#pragma once

#include <filesystem>

#include "common/result.h"

namespace braxo {

// Opens a file with the system's default application ("xdg-open" on Linux, "open" on macOS),
// without a shell and without waiting for it. Implementations live in host/platform/opener;
// tests use a fake.
class Opener {
public:
    virtual ~Opener() = default;
    // The failure is the OS error's text when the opening program cannot be started.
    [[nodiscard]] virtual Status open(const std::filesystem::path& file) = 0;
};

}  // namespace braxo
