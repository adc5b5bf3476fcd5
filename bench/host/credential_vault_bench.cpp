// A session read that the cache answers: one mutex, one map lookup, one copy of the envelope text.

#include <benchmark/benchmark.h>

#include <memory>

#include "credential_broker/cached_credential_vault.h"
#include "credential_broker/memory_credential_vault.h"

namespace {

void CachedVaultRead(benchmark::State& state)
{
    auto inner = std::make_shared<braxo::MemoryCredentialVault>();
    braxo::CachedCredentialVault cache(inner);
    const std::string envelope = R"({"version":1,"accessToken":"eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJwZXJzb24tMSJ9.c2lnbmF0dXJl",)"
                                 R"("refreshToken":"0193a9c0-5f7e-7c1a-9d2e-3b4f5a6b7c8d","expiresAt":1767225600,)"
                                 R"("person":{"id":"person-1","displayName":"سارا"}})";
    for (int i = 0; i < 20; ++i)
        (void)cache.write("organization:org" + std::to_string(i) + ".ir", envelope);
    const std::string key = "organization:org7.ir";
    for (auto _ : state) {
        auto value = cache.read(key);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(CachedVaultRead)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
