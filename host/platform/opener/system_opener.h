#pragma once

#include <string_view>

#include "save_download/opener.h"

namespace braxo {

// The program that opens a file with the user's default application.
#if defined(__APPLE__)
inline constexpr std::string_view kSystemOpenCommand = "open";
#else
inline constexpr std::string_view kSystemOpenCommand = "xdg-open";
#endif

// Opens files by starting kSystemOpenCommand with the path as its single argument, without a
// shell and without waiting for it; its standard streams go to /dev/null. Thread-safe.
class SystemOpener final : public Opener {
public:
    [[nodiscard]] Status open(const std::filesystem::path& file) override;
};

}  // namespace braxo
