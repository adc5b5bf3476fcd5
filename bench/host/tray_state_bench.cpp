// set_notification_tray_state's own work for a full tray of 100 organizations: reading and
// checking the record, then building the menu and tooltip.

#include <benchmark/benchmark.h>

#include "tray/tests/tray_state_samples.h"
#include "tray/tray_menu.h"

namespace {

void TrayStateValidation100(benchmark::State& state)
{
    const braxo::Json value = braxo::testing_support::trayStateJson(100, 17);
    for (auto _ : state) {
        auto parsed = braxo::notificationTrayStateFromJson(value);
        auto valid = braxo::validateNotificationTrayState(*parsed);
        benchmark::DoNotOptimize(valid);
    }
}
BENCHMARK(TrayStateValidation100)->Repetitions(5)->ReportAggregatesOnly(true);

void TrayMenuBuild100(benchmark::State& state)
{
    const auto parsed = braxo::notificationTrayStateFromJson(braxo::testing_support::trayStateJson(100, 17));
    for (auto _ : state) {
        auto menu = braxo::buildTrayMenu(*parsed);
        auto tooltip = braxo::trayTooltip(parsed->totalUnread);
        benchmark::DoNotOptimize(menu);
        benchmark::DoNotOptimize(tooltip);
    }
}
BENCHMARK(TrayMenuBuild100)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
