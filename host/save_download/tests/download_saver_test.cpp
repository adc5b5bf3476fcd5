/*
 * Tests DownloadSaver from request to file, with a loopback server as the source and a scratch
 * folder as the downloads folder. Files are expected in its "BraxoDesk" subfolder, and tests
 * compare the answered path, the content and the names left there, so a leftover of a failed save
 * would show. Opening ends in a fake that records paths. The fixture builds a new saver for each
 * call, so a taken name cannot be known from state kept in one saver object.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/http/testing/loopback_http_server.h"
#include "platform/process/testing/scratch_folder.h"
#include "save_download/download_saver.h"

namespace {

using braxo::DownloadSaver;
using braxo::Status;
using braxo::testing_support::LoopbackHttpServer;
using braxo::testing_support::LoopbackResponse;
using braxo::testing_support::ScratchFolder;

// Records the files it is asked to open; answers `answer`.
class FakeOpener final : public braxo::Opener {
public:
    Status open(const std::filesystem::path& file) override
    {
        // Guards the list, so files may be recorded on one thread while a test reads them on
        // another.
        std::lock_guard lock(m_mutex);
        m_opened.push_back(file);
        return m_answer;
    }
    std::vector<std::filesystem::path> opened() const
    {
        std::lock_guard lock(m_mutex);
        // The copy is made under the lock, so the caller's list does not change with later calls.
        return m_opened;
    }
    // Tests set this directly and no lock covers the write, so set it before the call that should
    // see it.
    Status m_answer = braxo::ok();

private:
    mutable std::mutex m_mutex;
    std::vector<std::filesystem::path> m_opened;
};

// Reads in binary mode, so bytes are compared unchanged. A file that cannot be opened reads as
// empty text, so only a comparison with non-empty text proves that it exists.
std::string contentsOf(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::set<std::string> namesIn(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    // Iterating a missing folder would throw. The empty set lets "no file left" hold whether or
    // not the folder was ever created.
    if (!std::filesystem::exists(folder))
        return names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

class DownloadSaverTest : public ::testing::Test {
protected:
    // Savers made here share m_opener, so what one of them opens is visible to the test whichever
    // saver was used.
    DownloadSaver saver() const
    {
        return DownloadSaver([folder = m_downloads.path()] { return std::optional(folder); }, m_opener);
    }
    std::filesystem::path folder() const { return m_downloads / "BraxoDesk"; }

    LoopbackHttpServer m_server;
    ScratchFolder m_downloads;
    std::shared_ptr<FakeOpener> m_opener = std::make_shared<FakeOpener>();
};

// `name` becomes part of the test's name, so it must be unique in the table and made of letters,
// digits or underscores.
struct SavedNameCase {
    const char* name;
    const char* fileName;
    const char* saved;
};

// Takes only the parameter interface, because TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class SavedNames : public DownloadSaverTest, public ::testing::WithParamInterface<SavedNameCase> {};

TEST_P(SavedNames, BodyIsSavedUnderTheSanitizedName)
{
    m_server.route("/f", LoopbackResponse::ok("%PDF-1.7 body"));
    const auto saved = saver().save(m_server.url("/f"), GetParam().fileName);
    ASSERT_TRUE(saved.ok()) << saved.error().message;
    EXPECT_EQ(saved.value(), (folder() / GetParam().saved).string());
    EXPECT_EQ(contentsOf(saved.value()), "%PDF-1.7 body");
    // The saved name must be the only entry, so a temporary file left beside it would fail the
    // test.
    EXPECT_EQ(namesIn(folder()), std::set<std::string>{GetParam().saved});
}

// For "traversal", trimming and taking the last component leave "secret:report?.pdf"; then ":" and
// "?" each become "_", which gives "secret_report_.pdf".
INSTANTIATE_TEST_SUITE_P(Table, SavedNames,
    ::testing::Values(SavedNameCase{"traversal", " ../secret:report?.pdf ", "secret_report_.pdf"},
        SavedNameCase{"onlyDots", "...", "download.bin"}, SavedNameCase{"onlySpaces", "   ", "download.bin"},
        SavedNameCase{"nestedPath", "a/b/c.txt", "c.txt"}, SavedNameCase{"absolutePath", "/etc/passwd", "passwd"},
        SavedNameCase{"persian", "قرارداد نهایی.docx", "قرارداد نهایی.docx"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DownloadSaverTest, RepeatedNamesGetCounters)
{
    m_server.route("/f", LoopbackResponse::ok("x"));
    const struct {
        const char* fileName;
        std::vector<std::string> saved;
    } cases[] = {
        {"report.pdf", {"report.pdf", "report (1).pdf", "report (2).pdf"}},
        {"notes", {"notes", "notes (1)"}},
        {"archive.tar.gz", {"archive.tar.gz", "archive.tar (1).gz"}},
    };
    for (const auto& c : cases) {
        // Files of earlier rounds stay in the folder, so the second save of "report.pdf" finds the
        // name taken and gets "report (1).pdf". The three cases use different names and do not
        // disturb each other.
        for (const auto& expected : c.saved) {
            const auto saved = saver().save(m_server.url("/f"), c.fileName);
            ASSERT_TRUE(saved.ok()) << saved.error().message;
            EXPECT_EQ(saved.value(), (folder() / expected).string());
        }
    }
}

TEST_F(DownloadSaverTest, RefusedStatusNamesItAndLeavesNoFile)
{
    // The refusal comes with a body of its own, which must not end up saved as "report.pdf".
    m_server.route("/secret", LoopbackResponse::withStatus(403, "<html>denied</html>"));
    const auto saved = saver().save(m_server.url("/secret"), "report.pdf");
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().message, "download failed: 403 Forbidden");
    EXPECT_EQ(namesIn(folder()), std::set<std::string>{});

    // No route is set for "/gone", and the status that comes back is reported in the same form.
    const auto missing = saver().save(m_server.url("/gone"), "report.pdf");
    EXPECT_EQ(missing.error().message, "download failed: 404 Not Found");
}

// The failure comes while the body is being read, when a file may already have been started, so
// this covers the cleanup that a refused status does not reach.
TEST_F(DownloadSaverTest, TransferCutShortLeavesNoFile)
{
    m_server.route("/big", LoopbackResponse::generated(8 << 20, true));
    const auto saved = saver().save(m_server.url("/big"), "video.mp4");
    ASSERT_FALSE(saved.ok());
    // Only the beginning is compared; the cause after the URL is left open.
    EXPECT_TRUE(saved.error().message.starts_with("error reading response body from url (" + m_server.url("/big") + "): "))
        << saved.error().message;
    EXPECT_EQ(namesIn(folder()), std::set<std::string>{});
}

TEST_F(DownloadSaverTest, OnlyAbsoluteHttpUrlsAreFetched)
{
    // An address without a scheme is reported as relative, whether it starts with a slash or not,
    // while a scheme other than http or https is named in the message.
    const struct {
        const char* url;
        const char* message;
    } cases[] = {
        {"ftp://files.example.com/report.pdf", "unsupported url scheme: ftp"},
        {"file:///etc/passwd", "unsupported url scheme: file"},
        {"/v1/drive/files/7/content", "relative URL without a base"},
        {"report.pdf", "relative URL without a base"},
    };
    for (const auto& c : cases) {
        const auto saved = saver().save(c.url, "report.pdf");
        ASSERT_FALSE(saved.ok()) << c.url;
        EXPECT_EQ(saved.error().message, c.message);
    }
    // The subfolder must not even exist, so the address is checked before anything is created on
    // disk.
    EXPECT_FALSE(std::filesystem::exists(folder()));
}

TEST_F(DownloadSaverTest, UnknownDownloadsFolderIsReported)
{
    const DownloadSaver nowhere([] { return std::optional<std::filesystem::path>{}; }, m_opener);
    // No route is set for "/f", so a fetch would meet an error status; the answer shows that the
    // unknown folder is reported ahead of it.
    EXPECT_EQ(nowhere.save(m_server.url("/f"), "a.txt").error().message, "unknown path");
    EXPECT_EQ(nowhere.open("/tmp/a.txt").error().message, "unknown path");
    EXPECT_EQ(nowhere.saveText("key", "a.key").error().message, "unknown path");
}

TEST_F(DownloadSaverTest, TenConcurrentSavesOfOneNameGetTenFiles)
{
    constexpr int kSaves = 10;
    // Each address has its own body, so two downloads mixed into one file would be noticed.
    for (int i = 0; i < kSaves; ++i)
        m_server.route("/f" + std::to_string(i), LoopbackResponse::ok("body of download " + std::to_string(i)));
    std::promise<void> go;
    // Holds the tasks back until all have been created, so that the saves overlap as much as
    // possible. It is a shared future because ten tasks wait on it.
    std::shared_future<void> start = go.get_future().share();
    std::vector<std::future<braxo::Result<std::string>>> saves;
    for (int i = 0; i < kSaves; ++i) {
        // `i` is captured by value because the loop goes on changing it while the task waits.
        saves.push_back(std::async(std::launch::async, [&, i] {
            start.wait();
            return saver().save(m_server.url("/f" + std::to_string(i)), "report.pdf");
        }));
    }
    // Must come before the first assertion that can return: futures from std::async wait for their
    // task when destroyed, and would hang if the tasks were still held back.
    go.set_value();
    std::set<std::string> paths;
    for (int i = 0; i < kSaves; ++i) {
        const auto saved = saves[static_cast<std::size_t>(i)].get();
        ASSERT_TRUE(saved.ok()) << saved.error().message;
        EXPECT_EQ(contentsOf(saved.value()), "body of download " + std::to_string(i));
        paths.insert(saved.value());
    }
    EXPECT_EQ(paths.size(), static_cast<std::size_t>(kSaves));
    // The ten names are "report.pdf" and "report (1).pdf" to "report (9).pdf": no counter is
    // skipped and nothing else is left. Which download gets which name is not fixed.
    std::set<std::string> expected{"report.pdf"};
    for (int i = 1; i < kSaves; ++i)
        expected.insert("report (" + std::to_string(i) + ").pdf");
    EXPECT_EQ(namesIn(folder()), expected);
}

TEST_F(DownloadSaverTest, SavedPathWithInvalidUtf8IsReplaced)
{
    // E9 would begin a three-byte sequence, but "l" cannot continue it, so that one byte becomes
    // U+FFFD (EF BF BD) and "l" is kept. The answer is then readable text and no longer the exact
    // path on disk.
    const std::filesystem::path downloads = m_downloads / "d\xE9l";
    const DownloadSaver saver([downloads] { return std::optional(downloads); }, m_opener);
    m_server.route("/f", LoopbackResponse::ok("x"));
    const auto saved = saver.save(m_server.url("/f"), "a.txt");
    ASSERT_TRUE(saved.ok()) << saved.error().message;
    EXPECT_EQ(saved.value(), (m_downloads / "d\xEF\xBF\xBDl" / "BraxoDesk" / "a.txt").string());
}

TEST_F(DownloadSaverTest, OpensAFileOfTheFolderByItsCanonicalPath)
{
    m_server.route("/f", LoopbackResponse::ok("x"));
    const auto saved = saver().save(m_server.url("/f"), "a.txt");
    ASSERT_TRUE(saved.ok());
    const std::string roundabout = (folder() / ".." / "BraxoDesk" / "." / "a.txt").string();
    ASSERT_TRUE(saver().open(roundabout).ok());
    // The opener must get the resolved path, not the text that was passed in. The comparison
    // relies on the scratch folder's own path containing no links.
    EXPECT_EQ(m_opener->opened(), std::vector<std::filesystem::path>{folder() / "a.txt"});

    // An opener's failure must reach the caller with its text unchanged.
    m_opener->m_answer = braxo::Error{"No such file or directory"};
    EXPECT_EQ(saver().open(saved.value()).error().message, "No such file or directory");
}

TEST_F(DownloadSaverTest, OpeningOutsideTheFolderIsRefused)
{
    // The folder has to exist here, or the paths would be refused merely because it cannot be
    // resolved.
    std::filesystem::create_directories(folder());
    std::ofstream(m_downloads / "elsewhere.txt") << "x";
    std::ofstream(m_downloads / "BraxoDesk-other.txt") << "x";
    std::filesystem::create_symlink(m_downloads / "elsewhere.txt", folder() / "link.txt");
    // The relative path is looked up from the working directory, not from the download folder.
    const std::string cases[] = {
        (m_downloads / "elsewhere.txt").string(),
        (folder() / ".." / "elsewhere.txt").string(),
        (m_downloads / "BraxoDesk-other.txt").string(),  // a sibling sharing the folder's name as prefix
        (folder() / "link.txt").string(),                 // a link leading out
        (folder() / "deleted.pdf").string(),              // no longer exists
        "/etc/passwd",
        "BraxoDesk/a.txt",
        "",
    };
    for (const auto& path : cases) {
        const auto opened = saver().open(path);
        ASSERT_FALSE(opened.ok()) << path;
        // A missing file and one outside the folder get the same text, so the answer does not tell
        // which it was.
        EXPECT_EQ(opened.error().message, "path is outside the download folder") << path;
    }
    EXPECT_TRUE(m_opener->opened().empty());
}

}  // namespace

namespace {

// Saves the same text twice under one name: the "../" is dropped both times, and the second save
// must take the counter instead of replacing the first file.
TEST_F(DownloadSaverTest, TextIsSavedForItsOwnerOnlyUnderAFreeSanitizedName)
{
    const std::string key = "MDEyMzQ1Njc4OWFiY2RlZjAxMjM0NTY3ODlhYmNkZWY=";
    for (const auto* expected : {"encryption-private-key.key", "encryption-private-key (1).key"}) {
        const auto saved = saver().saveText(key, "../encryption-private-key.key");
        ASSERT_TRUE(saved.ok()) << saved.error().message;
        EXPECT_EQ(saved.value(), (folder() / expected).string());
        EXPECT_EQ(contentsOf(saved.value()), key);
        const auto permissions = std::filesystem::status(saved.value()).permissions();
        // The mask leaves out the set-id and sticky bits. What remains must be exactly 0600, so a
        // file created with the usual group or world read bits fails.
        EXPECT_EQ(permissions & std::filesystem::perms::all, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    EXPECT_EQ(namesIn(folder()), (std::set<std::string>{"encryption-private-key.key", "encryption-private-key (1).key"}));
}

}  // namespace
