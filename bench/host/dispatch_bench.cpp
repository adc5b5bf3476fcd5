// Dispatching an inline command from a page: name lookup, argument decoding, caller check and
// the answer, as every bridge call pays it.

#include <benchmark/benchmark.h>

#include <memory>

#include "commands/command_dispatcher.h"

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
    const braxo::CommandDispatcher dispatcher({}, std::make_shared<braxo::TaskPool>("async", 1),
        std::make_shared<braxo::TaskPool>("blocking", 1), std::make_shared<NullShell>());
    const braxo::Json args = {{"organizationId", "alborz.localhost"}, {"ownerId", "0193a9c0-5f7e-7c1a-9d2e-3b4f5a6b7c8d"},
        {"leaseMs", 10000}};
    for (auto _ : state) {
        dispatcher.dispatch("main", "try_acquire_refresh_lease", args,
            [](braxo::Result<braxo::Json> answer) { benchmark::DoNotOptimize(answer); });
    }
}
BENCHMARK(InlineCommandDispatch)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
