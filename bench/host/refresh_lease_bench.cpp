// try_acquire_refresh_lease's authority work: the argument checks, one clock read and the table
// update under its mutex, for a renewal by the holder and a refusal of another owner.

#include <benchmark/benchmark.h>

#include "refresh_leases/refresh_lease_authority.h"

namespace {

constexpr const char* kOrganization = "alborz.localhost";
constexpr const char* kHolder = "0193a9c0-5f7e-7c1a-9d2e-3b4f5a6b7c8d";
constexpr const char* kOther = "0193a9c0-6a11-7c1a-9d2e-3b4f5a6b7c8e";

void LeaseRenewal(benchmark::State& state)
{
    braxo::RefreshLeaseAuthority leases;
    for (auto _ : state) {
        auto granted = leases.tryAcquire(kOrganization, kHolder, 10000);
        benchmark::DoNotOptimize(granted);
    }
}
BENCHMARK(LeaseRenewal)->Repetitions(5)->ReportAggregatesOnly(true);

void LeaseRefusal(benchmark::State& state)
{
    braxo::RefreshLeaseAuthority leases;
    (void)leases.tryAcquire(kOrganization, kHolder, 120000);
    for (auto _ : state) {
        auto granted = leases.tryAcquire(kOrganization, kOther, 10000);
        benchmark::DoNotOptimize(granted);
    }
}
BENCHMARK(LeaseRefusal)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
