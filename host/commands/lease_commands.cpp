#include "commands/command_bodies.h"

// Until this facility is carried by the build, its commands answer that they are not available.
namespace braxo::command_bodies {

Result<Json> tryAcquireRefreshLease(const CallContext&, const Json&)
{
    return notAvailable("try_acquire_refresh_lease");
}

Result<Json> releaseRefreshLease(const CallContext&, const Json&)
{
    return notAvailable("release_refresh_lease");
}

}  // namespace braxo::command_bodies
