/*
 * Drives MediaPermissions against a fake platform whose statuses and prompt outcomes each test
 * sets in advance. The fake records the prompts it receives, so the tests check both the answer
 * and which devices were asked for. Most outcomes are delivered on the calling thread before the
 * request returns; held ones stay in the fake until answerHeld releases them from the test's
 * thread. The tests cover the status table, failures, screen capture and overlapping requests.
 */
#include <gtest/gtest.h>

#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "macos_media/media_permissions.h"

namespace {

using braxo::CaptureAuthorization;
using braxo::CaptureMediaType;
using braxo::MediaPermissions;
using braxo::OsMediaAccess;
using braxo::OsScreenShareAccess;
using braxo::PermissionCompletion;
using braxo::Status;

// What the fake does with a prompt: answer at once, drop the completion, fail to schedule, or keep
// it until the test answers.
enum class Prompt { Grant, Refuse, Drop, CannotSchedule, Hold };

// The statuses and outcomes are set before requests start and are read without the mutex, which
// guards the recorded prompts, the counter and the held completions while requests run.
class FakeCapturePlatform final : public braxo::CapturePermissionPlatform {
public:
    // Throws for a type absent from the map, so a test that replaces the map must list both
    // devices.
    CaptureAuthorization authorizationStatus(CaptureMediaType type) override { return status.at(type); }

    Status beginRequest(CaptureMediaType type, PermissionCompletion completion) override
    {
        {
            // The lock ends before begin runs, because a held prompt locks the same non-recursive
            // mutex there and would deadlock.
            std::lock_guard lock(m_mutex);
            prompts.push_back(type);
        }
        return begin(prompt.at(type), std::move(completion));
    }

    Status beginScreenCaptureRequest(PermissionCompletion completion) override
    {
        {
            // Scoped like the lock in beginRequest, since begin may need the mutex; overlapping
            // requests can reach this counter from several threads.
            std::lock_guard lock(m_mutex);
            ++screenPrompts;
        }
        return begin(screenPrompt, std::move(completion));
    }

    // Answers the held completions in the order given.
    void answerHeld(const std::vector<bool>& answers)
    {
        std::vector<PermissionCompletion> held;
        {
            std::unique_lock lock(m_mutex);
            // Blocks until exactly as many requests are held as there are answers, so the test
            // needs no sleeps. More held requests than answers would keep it waiting.
            m_heldChanged.wait(lock, [&] { return m_held.size() == answers.size(); });
            // Taking the whole list leaves m_held empty, so a later call counts from zero, and
            // lets the completions run outside the lock.
            held.swap(m_held);
        }
        for (std::size_t i = 0; i < answers.size(); ++i)
            held[i](answers[i]);
    }

    std::map<CaptureMediaType, CaptureAuthorization> status{
        {CaptureMediaType::Video, CaptureAuthorization::NotDetermined},
        {CaptureMediaType::Audio, CaptureAuthorization::NotDetermined}};
    std::map<CaptureMediaType, Prompt> prompt{{CaptureMediaType::Video, Prompt::Grant}, {CaptureMediaType::Audio, Prompt::Grant}};
    Prompt screenPrompt = Prompt::Grant;
    // In the order of asking, which lets a test check that the camera comes before the microphone.
    std::vector<CaptureMediaType> prompts;
    int screenPrompts = 0;

private:
    Status begin(Prompt what, PermissionCompletion completion)
    {
        switch (what) {
        case Prompt::Grant: completion(true); break;
        case Prompt::Refuse: completion(false); break;
        // The completion is destroyed when this function returns; that was the last owner of the
        // promise, so the waiting request fails as dropped.
        case Prompt::Drop: break;
        // The error returns straight to the request, which then never waits for an answer.
        case Prompt::CannotSchedule: return braxo::Error{"event loop is not running"};
        case Prompt::Hold: {
            std::lock_guard lock(m_mutex);
            m_held.push_back(std::move(completion));
            // Wakes answerHeld, which checks the number of held completions again.
            m_heldChanged.notify_all();
            break;
        }
        }
        return braxo::ok();
    }

    std::mutex m_mutex;
    std::condition_variable m_heldChanged;
    std::vector<PermissionCompletion> m_held;
};

// One row: the two statuses, the expected answer and the prompts expected in order.
struct StatusCase {
    const char* name;
    CaptureAuthorization camera;
    CaptureAuthorization microphone;
    OsMediaAccess answer;
    std::vector<CaptureMediaType> prompts;
};

class MediaAccessByStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(MediaAccessByStatus, PromptsOnlyForUndeterminedDevices)
{
    auto platform = std::make_shared<FakeCapturePlatform>();
    platform->status = {{CaptureMediaType::Video, GetParam().camera}, {CaptureMediaType::Audio, GetParam().microphone}};
    // Opposite outcomes tell the devices apart: a prompted camera gives true and a prompted
    // microphone false, so swapped results would show.
    platform->prompt = {{CaptureMediaType::Video, Prompt::Grant}, {CaptureMediaType::Audio, Prompt::Refuse}};
    const auto access = MediaPermissions(platform).requestCameraAndMicrophone();
    ASSERT_TRUE(access.ok()) << access.error().message;
    EXPECT_EQ(access.value(), GetParam().answer);
    EXPECT_EQ(platform->prompts, GetParam().prompts);
}

using enum CaptureAuthorization;
constexpr auto kVideo = CaptureMediaType::Video;
constexpr auto kAudio = CaptureMediaType::Audio;

// In deniedCameraStillAsksMicrophone the camera gives false without a prompt and the microphone
// prompt is refused, so the answer is {false, false} with only kAudio recorded. In
// restrictedCamera the authorized microphone gives true and nothing is recorded.
INSTANTIATE_TEST_SUITE_P(Table, MediaAccessByStatus,
    ::testing::Values(StatusCase{"bothAuthorized", Authorized, Authorized, {true, true}, {}},
        StatusCase{"bothUndetermined", NotDetermined, NotDetermined, {true, false}, {kVideo, kAudio}},
        StatusCase{"deniedCameraStillAsksMicrophone", Denied, NotDetermined, {false, false}, {kAudio}},
        StatusCase{"restrictedCamera", Restricted, Authorized, {false, true}, {}},
        StatusCase{"deniedMicrophone", NotDetermined, Denied, {true, false}, {kVideo}}),
    [](const auto& info) { return std::string(info.param.name); });

// A refusal in the prompt itself is an answer, not an error, so the request goes on to the
// microphone.
TEST(MediaPermissions, RefusedCameraPromptStillAsksMicrophone)
{
    auto platform = std::make_shared<FakeCapturePlatform>();
    platform->prompt = {{kVideo, Prompt::Refuse}, {kAudio, Prompt::Grant}};
    const auto access = MediaPermissions(platform).requestCameraAndMicrophone();
    ASSERT_TRUE(access.ok());
    EXPECT_EQ(access.value(), (OsMediaAccess{false, true}));
    EXPECT_EQ(braxo::Json(access.value()).dump(), R"({"camera":false,"microphone":true})");
}

TEST(MediaPermissions, FailuresEndTheRequestWithTheirText)
{
    // The prompts column shows where the request stopped: 1 means the microphone was never asked
    // for, 2 means the camera had been answered first.
    const struct {
        const char* name;
        Prompt camera;
        Prompt microphone;
        const char* message;
        std::size_t prompts;
    } cases[] = {
        {"cameraAnswerDropped", Prompt::Drop, Prompt::Grant, "media permission request was dropped", 1},
        {"microphoneAnswerDropped", Prompt::Grant, Prompt::Drop, "media permission request was dropped", 2},
        {"cameraCannotBeScheduled", Prompt::CannotSchedule, Prompt::Grant, "event loop is not running", 1},
    };
    for (const auto& c : cases) {
        auto platform = std::make_shared<FakeCapturePlatform>();
        platform->prompt = {{kVideo, c.camera}, {kAudio, c.microphone}};
        const auto access = MediaPermissions(platform).requestCameraAndMicrophone();
        ASSERT_FALSE(access.ok()) << c.name;
        EXPECT_EQ(access.error().message, c.message) << c.name;
        EXPECT_EQ(platform->prompts.size(), c.prompts) << c.name;
    }
}

TEST(MediaPermissions, ScreenShareAnswersTheSystemsAnswer)
{
    // An empty screen value marks a row that must fail with message; the other rows leave message
    // null and do not read it.
    const struct {
        Prompt prompt;
        std::optional<bool> screen;
        const char* message;
    } cases[] = {
        {Prompt::Grant, true, nullptr},
        {Prompt::Refuse, false, nullptr},
        {Prompt::Drop, std::nullopt, "screen permission request was dropped"},
        {Prompt::CannotSchedule, std::nullopt, "event loop is not running"},
    };
    for (const auto& c : cases) {
        auto platform = std::make_shared<FakeCapturePlatform>();
        platform->screenPrompt = c.prompt;
        const auto access = MediaPermissions(platform).requestScreenShare();
        if (c.screen) {
            ASSERT_TRUE(access.ok());
            EXPECT_EQ(access.value(), OsScreenShareAccess{*c.screen});
            EXPECT_EQ(braxo::Json(access.value()).dump(), *c.screen ? R"({"screen":true})" : R"({"screen":false})");
        } else {
            ASSERT_FALSE(access.ok());
            EXPECT_EQ(access.error().message, c.message);
        }
    }
}

// If requests shared an answer, the two overlapping ones would agree; giving them opposite answers
// exposes that.
TEST(MediaPermissions, OverlappingRequestsEachGetTheirOwnAnswer)
{
    auto platform = std::make_shared<FakeCapturePlatform>();
    platform->screenPrompt = Prompt::Hold;
    const MediaPermissions permissions(platform);
    auto first = std::async(std::launch::async, [&] { return permissions.requestScreenShare(); });
    // Waits until the request on the other thread has handed over its completion, then answers it.
    platform->answerHeld({true});
    ASSERT_TRUE(first.get().value().screen);

    auto a = std::async(std::launch::async, [&] { return permissions.requestScreenShare(); });
    auto b = std::async(std::launch::async, [&] { return permissions.requestScreenShare(); });
    // Both requests must be pending at once before either is answered.
    platform->answerHeld({true, false});
    const bool answerA = a.get().value().screen;
    const bool answerB = b.get().value().screen;
    // The threads may arrive in either order, so the test can only require that one got true and
    // the other false.
    EXPECT_NE(answerA, answerB);
    // One prompt from the first request and one from each overlapping request.
    EXPECT_EQ(platform->screenPrompts, 3);
}

}  // namespace
