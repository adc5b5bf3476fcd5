#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "common/strict_json.h"

namespace braxo {

using Responder = std::function<void(Result<Json>)>;

// Carries out the window shell's built-in commands ("window.show", "event.emit_to", ...) once the
// dispatcher has checked the caller's capability set. The Qt shell and the headless harness each
// provide one. `respond` may be called on any thread, exactly once.
class ShellCommandHandler {
public:
    virtual ~ShellCommandHandler() = default;
    virtual void run(const std::string& windowLabel, std::string_view command, const Json& args, Responder respond) = 0;
};

}  // namespace braxo
