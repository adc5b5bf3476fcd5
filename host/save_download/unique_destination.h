#pragma once

#include <filesystem>
#include <string>

#include "common/result.h"

namespace braxo {

// Claims the first free name among `name`, "name (1)", "name (2)", ... in `folder` by creating
// it exclusively (an empty file), so a concurrent save of the same name takes the next one and
// nothing existing is ever overwritten, followed or truncated. Answers the claimed path, or the
// OS error's text when creating fails for another reason than the name being taken.
[[nodiscard]] Result<std::filesystem::path> reserveUniqueDestination(const std::filesystem::path& folder, const std::string& name);

}  // namespace braxo
