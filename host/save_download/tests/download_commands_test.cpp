/*
 * Runs the save_download and open_downloaded_file commands through a dispatcher, with a real
 * DownloadSaver behind them that fetches from a loopback server and writes into a scratch folder.
 * The path answered by a save is what an open takes, and the opener only counts its calls, so no
 * program is started. The last test leaves the download service out and expects a text that names
 * the command.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <set>

#include "commands/tests/dispatch_test_support.h"
#include "platform/http/testing/loopback_http_server.h"
#include "platform/process/testing/scratch_folder.h"
#include "save_download/download_saver.h"

namespace {

using braxo::HostServices;
using braxo::Json;
using braxo::testing_support::DispatchFixture;
using braxo::testing_support::LoopbackHttpServer;
using braxo::testing_support::LoopbackResponse;
using braxo::testing_support::ScratchFolder;

// Reports success without opening anything, so the count tells whether a request got past the path
// check.
class CountingOpener final : public braxo::Opener {
public:
    braxo::Status open(const std::filesystem::path&) override
    {
        ++opened;
        return braxo::ok();
    }
    // Atomic, so that a call made on another thread can be counted without a lock.
    std::atomic<int> opened{0};
};

class DownloadCommands : public ::testing::Test {
protected:
    // The folder is captured by value and the opener is shared, so the test can still read the
    // count after the saver has taken its own pointer.
    HostServices services()
    {
        HostServices services;
        services.downloads = std::make_shared<braxo::DownloadSaver>(
            [folder = m_downloads.path()] { return std::optional(folder); }, m_opener);
        return services;
    }

    LoopbackHttpServer m_server;
    ScratchFolder m_downloads;
    std::shared_ptr<CountingOpener> m_opener = std::make_shared<CountingOpener>();
};

TEST_F(DownloadCommands, SaveAnswersThePathAndOpenAnswersNull)
{
    DispatchFixture fixture(services());
    m_server.route("/a", LoopbackResponse::ok("body"));
    // The first argument differs between this save and the open below, so opening must not depend
    // on being asked by the same caller.
    const auto saved = fixture.call("braxo-toast", "save_download", {{"url", m_server.url("/a")}, {"fileName", "a.txt"}});
    ASSERT_TRUE(saved.ok()) << saved.error().message;
    EXPECT_EQ(saved.value(), Json((m_downloads / "BraxoDesk" / "a.txt").string()));

    const auto opened = fixture.call("main", "open_downloaded_file", {{"path", saved.value()}});
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    // A successful open has nothing to tell and answers JSON null, which is distinct from an
    // error.
    EXPECT_EQ(opened.value(), Json(nullptr));
    EXPECT_EQ(m_opener->opened, 1);
}

TEST_F(DownloadCommands, FailuresAnswerTheirText)
{
    DispatchFixture fixture(services());
    const auto saved = fixture.call("main", "save_download", {{"url", "ftp://x.example/a"}, {"fileName", "a.txt"}});
    EXPECT_EQ(saved.error().message, "unsupported url scheme: ftp");
    const auto opened = fixture.call("main", "open_downloaded_file", {{"path", "/etc/passwd"}});
    EXPECT_EQ(opened.error().message, "path is outside the download folder");
    // Zero calls shows that the path was refused before the opener was reached.
    EXPECT_EQ(m_opener->opened, 0);
}

TEST_F(DownloadCommands, TwoSavesStartedTogetherBothComplete)
{
    DispatchFixture fixture(services());
    m_server.route("/a", LoopbackResponse::generated(4 << 20));
    std::mutex mutex;
    std::condition_variable done;
    std::set<std::string> paths;
    int answers = 0;
    for (int i = 0; i < 2; ++i) {
        // Neither call is waited for here, so the second save may start while the first is still
        // running and both want "movie.mp4".
        fixture.dispatcher.dispatch("main", "save_download", {{"url", m_server.url("/a")}, {"fileName", "movie.mp4"}},
            [&](braxo::Result<Json> answer) {
                std::lock_guard lock(mutex);
                // Failed answers count too, so a failure ends the wait below and shows up in the
                // path comparison rather than as a timeout.
                ++answers;
                if (answer.ok())
                    paths.insert(answer.value().get<std::string>());
                done.notify_all();
            });
    }
    std::unique_lock lock(mutex);
    // The predicate covers answers that arrive before the wait begins as well as wakeups after
    // only one answer.
    ASSERT_TRUE(done.wait_for(lock, std::chrono::seconds(30), [&] { return answers == 2; }));
    // Either request may get the plain name, so the paths are compared as a set.
    EXPECT_EQ(paths, (std::set<std::string>{(m_downloads / "BraxoDesk" / "movie.mp4").string(),
                         (m_downloads / "BraxoDesk" / "movie (1).mp4").string()}));
}

TEST(DownloadCommandsWithoutFacility, AnswerNotAvailable)
{
    DispatchFixture fixture;
    EXPECT_EQ(fixture.call("main", "save_download", {{"url", "https://x.example/a"}, {"fileName", "a"}}).error().message,
        "save_download is not available in this build");
    EXPECT_EQ(fixture.call("main", "open_downloaded_file", {{"path", "/a"}}).error().message,
        "open_downloaded_file is not available in this build");
}

}  // namespace
