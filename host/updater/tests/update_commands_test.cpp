/*
 * Calls the two desktop update commands by name through the dispatch fixture and checks the JSON
 * values or error texts they answer. A loopback server plays the update endpoint, so a real
 * DesktopUpdater makes its request without leaving the machine. Three situations are covered: a
 * configured updater, one with blank settings, and services without an updater.
 */
#include <gtest/gtest.h>

#include "commands/tests/dispatch_test_support.h"
#include "platform/http/testing/loopback_http_server.h"
#include "updater/desktop_updater.h"
#include "updater/update_manifest.h"

namespace {

using braxo::DesktopUpdater;
using braxo::HostServices;
using braxo::Json;
using braxo::testing_support::DispatchFixture;
using braxo::testing_support::LoopbackHttpServer;
using braxo::testing_support::LoopbackResponse;

// A public key made once with the minisign tool (the check never verifies anything).
constexpr const char* kPublicKey = "RWTln5AzKcSSpe9q0LWrUGgeEU7XiR7LEycTG/MvPOvT4tskxTqGJICW";

// The version given here is the running one; the check test expects it back as currentVersion and
// relies on 0.3.0 being newer.
HostServices withUpdater(braxo::UpdaterSettings settings)
{
    HostServices services;
    services.updater = std::make_shared<DesktopUpdater>(std::move(settings), "0.2.42", std::nullopt, nullptr);
    return services;
}

TEST(UpdateCommands, CheckAnswersTheUpdateOrNull)
{
    LoopbackHttpServer server;
    DispatchFixture fixture(withUpdater({kPublicKey, server.url("/updater-latest.json")}));
    // The entry is filed under this build's own platform key, so the test finds it on whichever
    // platform it runs.
    const Json manifest{{"version", "0.3.0"}, {"notes", "Faster sync"},
        {"platforms", {{std::string(braxo::updatePlatformKey()), {{"url", "u"}, {"signature", "s"}}}}}};
    server.route("/updater-latest.json", LoopbackResponse::ok(manifest.dump()));
    const auto offered = fixture.call("braxo-call-pip", "check_desktop_update", Json::object());
    ASSERT_TRUE(offered.ok()) << offered.error().message;
    EXPECT_EQ(offered.value(), (Json{{"version", "0.3.0"}, {"currentVersion", "0.2.42"}, {"body", "Faster sync"}}));

    // The same path now answers 204, No Content, which stands for "no update". The check then
    // answers null and the install answers false; neither is an error.
    server.route("/updater-latest.json", LoopbackResponse::withStatus(204));
    EXPECT_EQ(fixture.call("main", "check_desktop_update", Json::object()).value(), Json(nullptr));
    EXPECT_EQ(fixture.call("main", "install_desktop_update", Json::object()).value(), Json(false));
}

TEST(UpdateCommands, UnconfiguredBuildNamesTheSetting)
{
    // Both settings are blank, and the key is checked before the endpoint, so both commands name
    // the key.
    DispatchFixture fixture(withUpdater({"", ""}));
    for (const char* command : {"check_desktop_update", "install_desktop_update"}) {
        const auto answer = fixture.call("main", command, Json::object());
        ASSERT_FALSE(answer.ok());
        EXPECT_EQ(answer.error().message, "BRAXO_UPDATE_PUBLIC_KEY is not configured for this desktop build");
    }
}

TEST(UpdateCommands, WithoutTheFacilityAnswerNotAvailable)
{
    // A fixture made without services has no updater, and each command must then answer an error
    // with its own name in it.
    DispatchFixture fixture;
    EXPECT_EQ(fixture.call("main", "check_desktop_update", Json::object()).error().message,
        "check_desktop_update is not available in this build");
    EXPECT_EQ(fixture.call("main", "install_desktop_update", Json::object()).error().message,
        "install_desktop_update is not available in this build");
}

}  // namespace
