#include "commands/command_bodies.h"

namespace braxo::command_bodies {

Error notAvailable(std::string_view command)
{
    return Error{std::string(command) + " is not available in this build"};
}

}  // namespace braxo::command_bodies
