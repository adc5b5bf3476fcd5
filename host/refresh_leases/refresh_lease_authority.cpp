/*
 * Keeps one lease per organization in a map and decides who may hold it. An acquire validates its
 * arguments, reads the clock, then takes the mutex and either refuses, overwrites the entry or
 * adds one; a release takes the same mutex and erases the entry. Nothing sweeps expired leases:
 * they stay in the map until overwritten or released by their owner.
 */
#include "refresh_leases/refresh_lease_authority.h"

#include "common/organization_id.h"
#include "common/unicode_blank.h"

namespace braxo {

namespace {

constexpr std::string_view kInvalidOrganization = "invalid organization id";
constexpr std::string_view kInvalidOwner = "invalid refresh lease owner";
constexpr std::string_view kInvalidDuration = "invalid refresh lease duration";

constexpr std::size_t kMaxOwnerBytes = 128;
constexpr std::uint64_t kMinLeaseMs = 1000;
constexpr std::uint64_t kMaxLeaseMs = 120000;

Error error(std::string_view text)
{
    return Error{std::string(text)};
}

}  // namespace

RefreshLeaseAuthority::RefreshLeaseAuthority(Clock clock) : m_clock(std::move(clock)) {}

Result<bool> RefreshLeaseAuthority::tryAcquire(std::string_view organizationId, std::string_view ownerId, std::uint64_t leaseMs)
{
    if (!validOrganizationId(organizationId))
        return error(kInvalidOrganization);
    if (isUnicodeBlank(ownerId) || ownerId.size() > kMaxOwnerBytes)
        return error(kInvalidOwner);
    if (leaseMs < kMinLeaseMs || leaseMs > kMaxLeaseMs)
        return error(kInvalidDuration);

    const auto now = m_clock();
    std::lock_guard lock(m_mutex);
    const auto found = m_leases.find(organizationId);
    if (found != m_leases.end()) {
        Lease& lease = found->second;
        // Expiry is exclusive: a 10000 ms lease taken at 0 refuses another owner at 9999 and
        // yields at 10000.
        if (now < lease.expiry && lease.ownerId != ownerId)
            return false;
        lease.ownerId = ownerId;
        // The new term counts from now, so it can also shorten a lease: renewing for 1000 ms with
        // 8000 left leaves 1000.
        lease.expiry = now + std::chrono::milliseconds(leaseMs);
        return true;
    }
    m_leases.emplace(std::string(organizationId), Lease{std::string(ownerId), now + std::chrono::milliseconds(leaseMs)});
    return true;
}

Status RefreshLeaseAuthority::release(std::string_view organizationId, std::string_view ownerId)
{
    if (!validOrganizationId(organizationId))
        return error(kInvalidOrganization);
    std::lock_guard lock(m_mutex);
    const auto found = m_leases.find(organizationId);
    if (found != m_leases.end() && found->second.ownerId == ownerId)
        m_leases.erase(found);
    return ok();
}

}  // namespace braxo
