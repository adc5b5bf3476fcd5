/*
 * Checks that a desktop-state change reaches the host events as one message with the right window,
 * event name and payload, and that a throwing delivery does not escape the sink. The recording
 * double joins the three parts into one string, so a single comparison covers them all.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "desktop_state/host_event_desktop_sink.h"

namespace {

using braxo::Json;

class RecordingHostEvents final : public braxo::HostEventSink {
public:
    void emitTo(const std::string& windowLabel, const std::string& event, const Json& payload) override
    {
        if (fail)
            throw std::runtime_error("window not found");
        lines.push_back(windowLabel + " " + event + " " + payload.dump());
    }
    bool fail = false;
    std::vector<std::string> lines;
};

TEST(HostEventDesktopSink, SendsTheChangeToTheServiceWindowOnly)
{
    auto events = std::make_shared<RecordingHostEvents>();
    braxo::HostEventDesktopSink sink(events);
    sink.emit(braxo::LockStateChanged{braxo::LockState::Locked});
    // Comparing the whole vector also rules out a second message to another window.
    EXPECT_EQ(events->lines, std::vector<std::string>{
        R"(notification-service braxo:desktop-state {"state":"locked","type":"lock-state","version":1})"});
}

TEST(HostEventDesktopSink, DropsAFailedDelivery)
{
    auto events = std::make_shared<RecordingHostEvents>();
    // Makes emitTo throw before it records anything.
    events->fail = true;
    braxo::HostEventDesktopSink sink(events);
    EXPECT_NO_THROW(sink.emit(braxo::ExplicitQuitChanged{}));
}

}  // namespace
