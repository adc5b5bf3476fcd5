#pragma once

#include "commands/shell_command_handler.h"

namespace braxo {

// The harness has no windows: permitted built-in commands succeed without effect, except the
// window listing, which names the two windows the application starts with.
class HarnessShell final : public ShellCommandHandler {
public:
    void run(const std::string& windowLabel, std::string_view command, const Json& args, Responder respond) override;
};

}  // namespace braxo
