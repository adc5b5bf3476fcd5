/*
 * Plays scripts of page crashes against PageCrashRecovery and compares its answers word for word.
 * One recovery object lives through a whole script, so an answer depends on the steps before it:
 * crashes of the main and service pages are counted together over the past minute, the third one
 * stops the reloads, and a retry starts the count again. The time is passed in with each crash, so
 * nothing waits.
 */
#include "app/setup/page_crash_recovery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using braxo::PageCrashRecovery;
using braxo::PageRecovery;

// One step of a script: a page process ends (`label`, `visible`, at `second`), a window is
// shown ("shown:<label>"), or the person presses "try again" ("retry"). Each step answers one
// word, compared with the case's expected answers in order.
struct Step {
    std::string what;
    // This and second are read only when a page ends; a shown or retry step leaves them at their
    // defaults.
    bool visible = true;
    int second = 0;
};

struct RecoveryCase {
    const char* name;
    std::vector<Step> steps;
    // One entry for each step, since the two lists are compared whole, length included.
    std::vector<std::string> answers;
};

std::string word(PageRecovery recovery)
{
    switch (recovery) {
    case PageRecovery::ReloadNow:
        return "reload";
    case PageRecovery::ReloadWhenShown:
        return "reload-when-shown";
    case PageRecovery::RebuildWhenNeeded:
        return "rebuild";
    case PageRecovery::Stopped:
        return "stopped";
    }
    // Reached only by a value that is none of the enumerators. Without a default case the compiler
    // can warn when a new one is not handled above.
    return "?";
}

class PageCrashRecoveryScript : public testing::TestWithParam<RecoveryCase> {};

TEST_P(PageCrashRecoveryScript, AnswersEachStep)
{
    PageCrashRecovery recovery;
    // An hour past the clock's zero, so that looking back a minute from the first step still gives
    // a time after zero.
    const auto start = PageCrashRecovery::Clock::time_point{} + std::chrono::hours(1);
    std::vector<std::string> answers;
    for (const auto& step : GetParam().steps) {
        // The prefix has six characters, which substr(6) drops to leave the label.
        if (step.what.starts_with("shown:")) {
            answers.push_back(recovery.shown(step.what.substr(6)) ? "reload" : "-");
        } else if (step.what == "retry") {
            // Labels are joined in the order retry returns them, so that order is tested too; with
            // nothing to reload the answer is just "retry:".
            std::string reloaded;
            for (const auto& label : recovery.retry())
                reloaded += (reloaded.empty() ? "" : "+") + label;
            answers.push_back("retry:" + reloaded);
        } else {
            answers.push_back(word(recovery.pageEnded(step.what, step.visible, start + std::chrono::seconds(step.second))));
        }
        // Asked after each step and not only after a crash, so a window shown while reloads are
        // stopped answers "- (told)".
        if (recovery.stopped())
            answers.back() += " (told)";
    }
    EXPECT_EQ(answers, GetParam().answers);
}

// With ends at 0, 20 and 59 the third falls within the minute and stops the reloads. In the
// spread-out row the end at 0 no longer counts at 60, leaving 30 and 60; at 95 only 60 and 95
// count, and at 150 only 95 and 150, so the count stays at two.
INSTANTIATE_TEST_SUITE_P(Cases, PageCrashRecoveryScript,
    testing::Values(
        RecoveryCase{"service_reloads_at_once", {{"notification-service", false, 0}}, {"reload"}},
        RecoveryCase{"shown_main_reloads_at_once", {{"main", true, 0}, {"shown:main"}}, {"reload", "-"}},
        RecoveryCase{"hidden_main_reloads_when_next_shown_and_only_once",
            {{"main", false, 0}, {"shown:notification-service"}, {"shown:main"}, {"shown:main"}},
            {"reload-when-shown", "-", "reload", "-"}},
        RecoveryCase{"toast_and_pop_out_are_rebuilt_and_never_count_toward_a_loop",
            {{"braxo-toast", false, 0}, {"braxo-call-pip", true, 1}, {"braxo-toast", false, 2}, {"braxo-toast", false, 3},
                {"notification-service", false, 4}},
            {"rebuild", "rebuild", "rebuild", "rebuild", "reload"}},
        RecoveryCase{"killing_service_and_main_together_is_no_loop",
            {{"notification-service", false, 0}, {"main", false, 0}, {"shown:main"}},
            {"reload", "reload-when-shown", "reload"}},
        RecoveryCase{"three_ends_within_a_minute_stop_the_reloads_and_tell_the_person",
            {{"notification-service", false, 0}, {"notification-service", false, 20}, {"notification-service", false, 59},
                {"notification-service", false, 70}},
            {"reload", "reload", "stopped (told)", "stopped (told)"}},
        RecoveryCase{"ends_spread_over_more_than_a_minute_keep_reloading",
            {{"notification-service", false, 0}, {"main", true, 30}, {"notification-service", false, 60},
                {"notification-service", false, 95}, {"main", true, 150}},
            {"reload", "reload", "reload", "reload", "reload"}},
        RecoveryCase{"a_hidden_main_window_in_a_loop_is_not_reloaded_when_shown",
            {{"main", false, 0}, {"notification-service", false, 1}, {"notification-service", false, 2}, {"shown:main"}},
            {"reload-when-shown", "reload", "stopped (told)", "- (told)"}},
        RecoveryCase{"try_again_reloads_the_stopped_pages_and_counts_afresh",
            {{"main", true, 0}, {"notification-service", false, 1}, {"main", true, 2}, {"notification-service", false, 3},
                {"retry"}, {"notification-service", false, 4}, {"notification-service", false, 5}},
            {"reload", "reload", "stopped (told)", "stopped (told)", "retry:main+notification-service", "reload", "reload"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
