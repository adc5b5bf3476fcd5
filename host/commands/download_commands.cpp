#include "commands/command_bodies.h"

// Until this facility is carried by the build, its commands answer that they are not available.
namespace braxo::command_bodies {

Result<Json> saveDownload(const CallContext&, const Json&)
{
    return notAvailable("save_download");
}

Result<Json> openDownloadedFile(const CallContext&, const Json&)
{
    return notAvailable("open_downloaded_file");
}

}  // namespace braxo::command_bodies
