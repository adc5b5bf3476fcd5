// Dispatching an inline command from a page: name lookup, argument decoding, caller check, the
// command's body on a real (in-memory) lease table and the answer, as every bridge call pays it.
// The answer is checked once before timing, so a run never times a refusal.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "commands/command_dispatcher.h"
#include "refresh_leases/refresh_lease_authority.h"

namespace {

class NullShell final : public braxo::ShellCommandHandler {
public:
    void run(const std::string&, std::string_view, const braxo::Json&, braxo::Responder respond) override
    {
        respond(braxo::Json(nullptr));
    }
};

void InlineCommandDispatch(benchmark::State& state)
{
    braxo::HostServices services;
    services.refreshLeases = std::make_shared<braxo::RefreshLeaseAuthority>();
    const braxo::CommandDispatcher dispatcher(services, std::make_shared<braxo::TaskPool>("async", 1),
        std::make_shared<braxo::TaskPool>("blocking", 1), std::make_shared<NullShell>());
    const braxo::Json args = {{"organizationId", "alborz.localhost"}, {"ownerId", "0193a9c0-5f7e-7c1a-9d2e-3b4f5a6b7c8d"},
        {"leaseMs", 10000}};
    // Granted to this owner, and renewed on every later call: the timed path is the command's own.
    std::string first = "no answer";
    dispatcher.dispatch("main", "try_acquire_refresh_lease", args, [&](braxo::Result<braxo::Json> answer) {
        first = answer.ok() ? answer.value().dump() : answer.error().message;
    });
    if (first != "true") {
        state.SkipWithError(("try_acquire_refresh_lease answered " + first).c_str());
        return;
    }
    for (auto _ : state) {
        dispatcher.dispatch("main", "try_acquire_refresh_lease", args,
            [](braxo::Result<braxo::Json> answer) { benchmark::DoNotOptimize(answer); });
    }
}
BENCHMARK(InlineCommandDispatch)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
