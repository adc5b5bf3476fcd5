/*
 * Forwards refresh lease calls to the shared authority. Both commands run inline, so the
 * authority's calls must not block the dispatching thread.
 */
#include "commands/command_bodies.h"
#include "refresh_leases/refresh_lease_authority.h"

namespace braxo::command_bodies {

Result<Json> tryAcquireRefreshLease(const CallContext& context, const Json& args)
{
    const auto& leases = context.services.refreshLeases;
    if (!leases)
        return notAvailable("try_acquire_refresh_lease");
    // The row declares leaseMs as an unsigned integer, which is what makes the conversion to 64
    // bits sound here.
    auto granted = leases->tryAcquire(args.at("organizationId").get_ref<const std::string&>(),
        args.at("ownerId").get_ref<const std::string&>(), args.at("leaseMs").get<std::uint64_t>());
    if (!granted)
        return granted.error();
    return Json(*granted);
}

Result<Json> releaseRefreshLease(const CallContext& context, const Json& args)
{
    const auto& leases = context.services.refreshLeases;
    if (!leases)
        return notAvailable("release_refresh_lease");
    // The status lives just for this statement; success falls through to a null answer.
    if (Status released = leases->release(args.at("organizationId").get_ref<const std::string&>(),
            args.at("ownerId").get_ref<const std::string&>());
        !released)
        return released.error();
    return Json(nullptr);
}

}  // namespace braxo::command_bodies
