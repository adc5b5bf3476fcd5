/*
 * Checks the main window's first size: the monitor's work area divided by its scale, limited on
 * each axis to 1440 by 760, which is also the answer without a monitor.
 */
#include "app/setup/main_window_size.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SizeCase {
    const char* name;
    std::optional<braxo::MonitorWorkArea> monitor;
    braxo::LogicalSize expected;
};

class MainWindowStartSize : public testing::TestWithParam<SizeCase> {};

TEST_P(MainWindowStartSize, FitsTheWorkAreaUpToTheDeclaredSize)
{
    const auto size = braxo::mainWindowStartSize(GetParam().monitor);
    EXPECT_EQ(size.width, GetParam().expected.width);
    EXPECT_EQ(size.height, GetParam().expected.height);
}

// The axes are limited separately: 1920 by 700 at scale 1 gives 1440 by 700. At scale 1.5, 1920 by
// 1080 becomes 1280 by 720. A scale of 0 turns 10 by 5 into 1000 by 500, so it acts as 0.01.
INSTANTIATE_TEST_SUITE_P(Cases, MainWindowStartSize,
    testing::Values(
        SizeCase{"no_monitor", std::nullopt, {1440, 760}},
        SizeCase{"small_retina_1280x720_logical", braxo::MonitorWorkArea{2560, 1440, 2.0}, {1280, 720}},
        SizeCase{"large_monitor", braxo::MonitorWorkArea{5120, 2800, 2.0}, {1440, 760}},
        SizeCase{"large_monitor_scale_1", braxo::MonitorWorkArea{3840, 2100, 1.0}, {1440, 760}},
        SizeCase{"one_axis_small", braxo::MonitorWorkArea{1920, 700, 1.0}, {1440, 700}},
        SizeCase{"fractional_scale", braxo::MonitorWorkArea{1920, 1080, 1.5}, {1280, 720}},
        SizeCase{"zero_scale_clamped", braxo::MonitorWorkArea{10, 5, 0.0}, {1000, 500}},
        SizeCase{"empty_work_area", braxo::MonitorWorkArea{0, 0, 1.0}, {1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
