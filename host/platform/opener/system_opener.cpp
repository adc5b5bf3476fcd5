/*
 * Success means that the open command was started, not that it opened the file.
 */
#include "platform/opener/system_opener.h"

#include "platform/process/detached_process.h"

namespace braxo {

Status SystemOpener::open(const std::filesystem::path& file)
{
    return launchDetached(std::string(kSystemOpenCommand), {file.string()});
}

}  // namespace braxo
