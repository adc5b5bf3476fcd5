#pragma once

#include <optional>
#include <string>

#include "common/strict_json.h"

namespace braxo {

// The answer of check_desktop_update when a newer version is offered.
struct DesktopUpdate final {
    std::string version;              // the offered version
    std::string currentVersion;       // the running version
    std::optional<std::string> body;  // release notes

    bool operator==(const DesktopUpdate&) const = default;
};

// {"version", "currentVersion", "body"} in that order; absent notes read as null.
void to_json(Json& json, const DesktopUpdate& update);

}  // namespace braxo
