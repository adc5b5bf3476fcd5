#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "common/result.h"

namespace braxo {

// At most one window at a time rotates an organization's tokens: a holder (the owner id, a
// window's random identity) keeps an organization's lease until it expires on the host's
// monotonic clock or is released. In memory only; a restart clears every lease.
//
// Thread-safe: one mutex guards the table, held only for the lookup and update; the clock is
// read before it is taken. The calling window's label is checked by the command layer first.
class RefreshLeaseAuthority final {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit RefreshLeaseAuthority(Clock clock = &std::chrono::steady_clock::now);

    // Checks, in order, the organization id ("invalid organization id"), the owner — blank or
    // above 128 bytes — ("invalid refresh lease owner") and leaseMs in 1000..120000 ("invalid
    // refresh lease duration"). Then answers false while another owner holds a live lease;
    // otherwise (free, expired or the caller's own) stores the caller's lease until now + leaseMs
    // and answers true. Re-acquiring one's own lease is how it is renewed.
    [[nodiscard]] Result<bool> tryAcquire(std::string_view organizationId, std::string_view ownerId, std::uint64_t leaseMs);

    // Checks the organization id, then removes the organization's lease if `ownerId` holds it,
    // expired or not; anyone else's lease, or no lease, is left alone.
    [[nodiscard]] Status release(std::string_view organizationId, std::string_view ownerId);

private:
    struct Lease final {
        std::string ownerId;
        std::chrono::steady_clock::time_point expiry;
    };

    Clock m_clock;
    std::mutex m_mutex;
    std::map<std::string, Lease, std::less<>> m_leases;
};

}  // namespace braxo
