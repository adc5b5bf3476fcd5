#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/http/testing/loopback_http_server.h"
#include "platform/process/program_run.h"
#include "platform/process/testing/scratch_folder.h"
#include "updater/desktop_updater.h"
#include "updater/update_manifest.h"
#include "updater/tests/minisign_test_key.h"

namespace {

using braxo::DesktopUpdate;
using braxo::DesktopUpdater;
using braxo::InstalledApplication;
using braxo::InstallOutcome;
using braxo::Json;
using braxo::runProgram;
using braxo::Status;
using braxo::testing_support::LoopbackHttpServer;
using braxo::testing_support::LoopbackResponse;
using braxo::testing_support::MinisignTestKey;
using braxo::testing_support::readText;
using braxo::testing_support::ScratchFolder;
using braxo::testing_support::toBase64;
using braxo::testing_support::writeText;

constexpr const char* kRunning = "0.2.42";

// An application folder whose program prints its version.
void writeApplication(const std::filesystem::path& folder, const std::string& version)
{
    std::filesystem::create_directories(folder / "bin");
    writeText(folder / "bin" / "braxo-desk", "#!/bin/sh\necho " + version + "\n");
    ::chmod((folder / "bin" / "braxo-desk").c_str(), 0755);
    writeText(folder / "share.txt", "resources of " + version);
}

std::string runInstalled(const std::filesystem::path& binary)
{
    const auto output = runProgram(binary.string(), {});
    return output ? output->standardOut : "cannot run: " + output.error().message;
}

class DesktopUpdaterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_key = new MinisignTestKey(); }
    static void TearDownTestSuite() { delete s_key; }

    void SetUp() override { writeApplication(m_installed.folder, kRunning); }

    // Serves a manifest offering `version` with a signed archive of an application of that version.
    void publish(const std::string& version, const std::string& notes = "Faster sync")
    {
        const auto contents = m_prefix / ("release-" + version);
        writeApplication(contents, version);
        const auto archive = m_prefix / ("release-" + version + ".tar.gz");
        ASSERT_EQ(runProgram("tar", {"-czf", archive.string(), "-C", contents.string(), "."})->exitStatus, 0);
        std::filesystem::remove_all(contents);
        m_archiveBytes = readText(archive);
        m_server.route("/braxo-desk.tar.gz", LoopbackResponse::ok(m_archiveBytes));
        serveManifest(version, {{"url", m_server.url("/braxo-desk.tar.gz")}, {"signature", toBase64(s_key->sign(archive))}},
            notes);
    }

    void serveManifest(const std::string& version, const Json& entry, const std::string& notes = "Faster sync")
    {
        Json manifest{{"version", version}, {"notes", notes}, {"pub_date", "2025-01-02T03:04:05Z"},
            {"platforms", {{std::string(braxo::updatePlatformKey()), entry}}}};
        m_server.route("/updater-latest.json", LoopbackResponse::ok(manifest.dump()));
    }

    DesktopUpdater updater(std::string publicKey = {}, std::string endpoint = {})
    {
        if (publicKey.empty())
            publicKey = s_key->publicKeySetting();
        if (endpoint.empty())
            endpoint = m_server.url("/updater-latest.json");
        return DesktopUpdater({publicKey, endpoint}, kRunning, m_installed, [this](const std::filesystem::path& binary) {
            ++m_restarts;
            m_startedOutput = runInstalled(binary);
            return m_restartAnswer;
        });
    }

    // The installed application still runs the running version, and nothing was left beside it.
    void expectUntouched()
    {
        EXPECT_EQ(runInstalled(m_installed.binaryPath()), std::string(kRunning) + "\n");
        EXPECT_EQ(m_restarts, 0);
        for (const auto& entry : std::filesystem::directory_iterator(m_prefix.path()))
            EXPECT_FALSE(entry.path().filename().string().starts_with(".braxo-desk")) << entry.path();
    }

    static MinisignTestKey* s_key;
    LoopbackHttpServer m_server;
    ScratchFolder m_prefix;
    InstalledApplication m_installed{m_prefix / "braxo-desk", "bin/braxo-desk"};
    std::string m_archiveBytes;
    int m_restarts = 0;
    std::string m_startedOutput;
    Status m_restartAnswer = braxo::ok();
};

MinisignTestKey* DesktopUpdaterTest::s_key = nullptr;

TEST_F(DesktopUpdaterTest, BuildWithoutSettingsNamesTheMissingOne)
{
    struct Case {
        std::string publicKey;
        std::string endpoint;
        std::string message;
    };
    const Case cases[] = {
        {"", "https://downloads.example/downloads/updater-latest.json",
            "BRAXO_UPDATE_PUBLIC_KEY is not configured for this desktop build"},
        {"RWQ=", "", "BRAXO_UPDATE_ENDPOINT is not configured for this desktop build"},
    };
    for (const auto& c : cases) {
        const DesktopUpdater unconfigured({c.publicKey, c.endpoint}, kRunning, m_installed, {});
        const auto checked = unconfigured.check();
        ASSERT_FALSE(checked.ok());
        EXPECT_EQ(checked.error().message, c.message);
        const auto installed = unconfigured.install();
        ASSERT_FALSE(installed.ok());
        EXPECT_EQ(installed.error().message, c.message);
    }
}

TEST_F(DesktopUpdaterTest, NewerVersionIsOfferedWithItsNotes)
{
    publish("0.3.0");
    const auto checked = updater().check();
    ASSERT_TRUE(checked.ok()) << checked.error().message;
    ASSERT_TRUE(checked->has_value());
    EXPECT_EQ(checked->value(), (DesktopUpdate{"0.3.0", kRunning, "Faster sync"}));
    EXPECT_EQ(Json(checked->value()).dump(), R"({"version":"0.3.0","currentVersion":"0.2.42","body":"Faster sync"})");
    EXPECT_EQ(m_server.hits("/braxo-desk.tar.gz"), 0);
}

TEST_F(DesktopUpdaterTest, SameOrOlderVersionIsNoUpdate)
{
    for (const char* version : {"0.2.42", "0.2.41", "0.2.42+build.9", "0.2.42-rc.1"}) {
        publish(version);
        const auto checked = updater().check();
        ASSERT_TRUE(checked.ok()) << checked.error().message;
        EXPECT_FALSE(checked->has_value()) << version;
        const auto installed = updater().install();
        ASSERT_TRUE(installed.ok()) << installed.error().message;
        EXPECT_EQ(installed.value(), InstallOutcome::NothingToInstall);
    }
    expectUntouched();
}

TEST_F(DesktopUpdaterTest, ManifestStatusDecides)
{
    m_server.route("/updater-latest.json", LoopbackResponse::withStatus(204));
    const auto none = updater().check();
    ASSERT_TRUE(none.ok()) << none.error().message;
    EXPECT_FALSE(none->has_value());

    m_server.route("/updater-latest.json", LoopbackResponse::withStatus(500, "oops"));
    const auto failed = updater().check();
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().message, "update check failed: 500 Internal Server Error");
}

TEST_F(DesktopUpdaterTest, EntryWithoutUrlOrSignatureFailsTheCheck)
{
    serveManifest("0.3.0", {{"signature", "c2ln"}});
    EXPECT_EQ(updater().check().error().message, "the `url` field was not set on the updater response");
    serveManifest("0.3.0", {{"url", m_server.url("/braxo-desk.tar.gz")}});
    EXPECT_EQ(updater().install().error().message, "the `signature` field was not set on the updater response");
    expectUntouched();
}

TEST_F(DesktopUpdaterTest, UnreadableSignatureStopsTheInstallBeforeTheDownload)
{
    publish("0.3.0");
    serveManifest("0.3.0", {{"url", m_server.url("/braxo-desk.tar.gz")}, {"signature", "not a signature"}});
    EXPECT_EQ(updater().install().error().message,
        "update signature verification failed: the signature is not a minisign signature");
    EXPECT_EQ(m_server.hits("/braxo-desk.tar.gz"), 0);
    expectUntouched();
}

TEST_F(DesktopUpdaterTest, WithdrawnManifestInstallsNothing)
{
    publish("0.3.0");
    ASSERT_TRUE(updater().check()->has_value());
    m_server.route("/updater-latest.json", LoopbackResponse::withStatus(204));
    const auto installed = updater().install();
    ASSERT_TRUE(installed.ok()) << installed.error().message;
    EXPECT_EQ(installed.value(), InstallOutcome::NothingToInstall);
    EXPECT_EQ(m_server.hits("/braxo-desk.tar.gz"), 0);
    expectUntouched();
}

TEST_F(DesktopUpdaterTest, TamperedArchiveIsRefusedAndNothingReplaced)
{
    publish("0.3.0");
    std::string tampered = m_archiveBytes;
    tampered[tampered.size() / 2] ^= 0x01;
    m_server.route("/braxo-desk.tar.gz", LoopbackResponse::ok(tampered));
    const auto installed = updater().install();
    ASSERT_FALSE(installed.ok());
    EXPECT_EQ(installed.error().message, "update signature verification failed: the signature does not match the archive");
    expectUntouched();
}

TEST_F(DesktopUpdaterTest, ArchiveSignedWithAnotherKeyIsRefused)
{
    publish("0.3.0");
    const MinisignTestKey stranger;
    const auto archive = m_prefix / "stranger.tar.gz";
    writeText(archive, m_archiveBytes);
    serveManifest("0.3.0", {{"url", m_server.url("/braxo-desk.tar.gz")}, {"signature", toBase64(stranger.sign(archive))}});
    std::filesystem::remove(archive);
    EXPECT_EQ(updater().install().error().message,
        "update signature verification failed: the archive was signed with another key");
    expectUntouched();
}

TEST_F(DesktopUpdaterTest, FailedArchiveDownloadNamesTheStatus)
{
    publish("0.3.0");
    m_server.remove("/braxo-desk.tar.gz");
    EXPECT_EQ(updater().install().error().message, "update download failed: 404 Not Found");
    expectUntouched();
}

TEST_F(DesktopUpdaterTest, BrokenArchivesAreRefused)
{
    struct Case {
        std::string bytes;
        std::string message;
    };
    const auto emptyFolder = m_prefix / "empty";
    std::filesystem::create_directories(emptyFolder / "doc");
    const auto withoutProgram = m_prefix / "without-program.tar.gz";
    ASSERT_EQ(runProgram("tar", {"-czf", withoutProgram.string(), "-C", emptyFolder.string(), "."})->exitStatus, 0);
    const Case cases[] = {
        {"this is not an archive", "update archive could not be unpacked: Unrecognized archive format"},
        {readText(withoutProgram), "update archive could not be unpacked: the archive does not contain bin/braxo-desk"},
    };
    std::filesystem::remove_all(emptyFolder);
    std::filesystem::remove(withoutProgram);
    for (const auto& c : cases) {
        const auto archive = m_prefix / "signed.bin";
        writeText(archive, c.bytes);
        m_server.route("/broken", LoopbackResponse::ok(c.bytes));
        serveManifest("0.3.0", {{"url", m_server.url("/broken")}, {"signature", toBase64(s_key->sign(archive))}});
        std::filesystem::remove(archive);
        EXPECT_EQ(updater().install().error().message, c.message);
    }
    expectUntouched();
}

TEST_F(DesktopUpdaterTest, InstallReplacesTheFolderAndStartsTheNewVersion)
{
    publish("0.3.0");
    const auto installed = updater().install();
    ASSERT_TRUE(installed.ok()) << installed.error().message;
    EXPECT_EQ(installed.value(), InstallOutcome::Restarting);
    EXPECT_EQ(m_restarts, 1);
    EXPECT_EQ(m_startedOutput, "0.3.0\n");
    EXPECT_EQ(readText(m_installed.folder / "share.txt"), "resources of 0.3.0");
    // The replaced version waits beside it until the new one has started.
    EXPECT_EQ(runInstalled(m_installed.previousFolder() / "bin" / "braxo-desk"), "0.2.42\n");
    braxo::removeReplacedInstallation(m_installed);
    EXPECT_FALSE(std::filesystem::exists(m_installed.previousFolder()));
}

TEST_F(DesktopUpdaterTest, NewVersionThatCannotStartIsRolledBack)
{
    publish("0.3.0");
    m_restartAnswer = braxo::Error{"Exec format error"};
    const auto installed = updater().install();
    ASSERT_FALSE(installed.ok());
    EXPECT_EQ(installed.error().message, "the updated application could not be started: Exec format error");
    EXPECT_EQ(m_startedOutput, "0.3.0\n");
    m_restarts = 0;
    expectUntouched();
}

TEST_F(DesktopUpdaterTest, RunningFromABuildTreeCannotInstall)
{
    publish("0.3.0");
    const DesktopUpdater fromBuildTree({s_key->publicKeySetting(), m_server.url("/updater-latest.json")}, kRunning,
        std::nullopt, {});
    EXPECT_EQ(fromBuildTree.install().error().message,
        "update install failed: the running application was not started from an installed application folder");
}

TEST_F(DesktopUpdaterTest, BadSettingsValuesAreNamed)
{
    EXPECT_EQ(updater({}, "downloads/updater-latest.json").check().error().message,
        "invalid updater endpoint: relative URL without a base");
    EXPECT_EQ(updater("bm90IGEga2V5").check().error().message,
        "invalid updater public key: not a minisign Ed25519 public key");
}

TEST_F(DesktopUpdaterTest, EndpointPlaceholdersAreFilledIn)
{
    publish("0.3.0");
    const std::string platform(braxo::updatePlatformKey());
    const std::string path = "/" + platform + "/0.2.42.json";
    m_server.route(path,
        LoopbackResponse::ok(R"({"version":"0.3.0","platforms":{")" + platform + R"(":{"url":"u","signature":"s"}}})"));
    const auto checked = updater({}, m_server.url("/{{target}}-{{arch}}/{{current_version}}.json")).check();
    ASSERT_TRUE(checked.ok()) << checked.error().message;
    ASSERT_TRUE(checked->has_value());
    EXPECT_FALSE(checked->value().body.has_value());
}

}  // namespace
