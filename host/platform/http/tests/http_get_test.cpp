/*
 * Exercises httpGet and httpGetText against real loopback sockets, so libcurl's redirect, timeout
 * and error handling take part. Most cases use the routed test server; a released port and a
 * server that never replies cover the failures it does not produce. Failures are told apart by the
 * start of their message, which shows whether the transfer broke before or during the body. The
 * quit case changes process-wide state and has to restore it.
 */
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>

#include "common/quit_signal.h"
#include "platform/http/http_get.h"
#include "platform/http/testing/loopback_http_server.h"

namespace {

using braxo::httpGet;
using braxo::httpGetText;
using braxo::testing_support::LoopbackHttpServer;
using braxo::testing_support::LoopbackResponse;

// A loopback port nothing listens on: bound once, then released.
int closedPort()
{
    // The address leaves the port at 0, so the system picks a free one, and getsockname reports
    // which.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

TEST(HttpGet, ReturnsStatusAndBody)
{
    LoopbackHttpServer server;
    server.route("/manifest.json", LoopbackResponse::ok(R"({"version":"1.0.0"})"));
    const auto response = httpGetText(server.url("/manifest.json"));
    ASSERT_TRUE(response.ok()) << response.error().message;
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(response->body, R"({"version":"1.0.0"})");
}

TEST(HttpGet, FollowsRedirectsAndReportsTheFinalStatus)
{
    LoopbackHttpServer server;
    // The server's port is known only once it is constructed, so the absolute redirect target is
    // built from it here.
    server.route("/old", LoopbackResponse::redirect(server.url("/new")));
    server.route("/new", LoopbackResponse::ok("moved here"));
    const auto response = httpGetText(server.url("/old"));
    ASSERT_TRUE(response.ok()) << response.error().message;
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(response->body, "moved here");
}

TEST(HttpGet, RefusesARedirectToAnotherProtocol)
{
    LoopbackHttpServer server;
    server.route("/sneaky", LoopbackResponse::redirect("file:///etc/passwd"));
    const auto response = httpGetText(server.url("/sneaky"));
    // libcurl is limited to http and https for redirects too, so following this one fails before
    // any body is delivered, hence the "sending request" wording.
    ASSERT_FALSE(response.ok());
    EXPECT_TRUE(response.error().message.starts_with("error sending request for url (" + server.url("/sneaky") + "): "))
        << response.error().message;
}

TEST(HttpGet, StatusWithoutBodyStillReachesTheStatusHandler)
{
    LoopbackHttpServer server;
    server.route("/none", LoopbackResponse::withStatus(204));
    int seen = 0;
    // With no body the write callback never runs; httpGet delivers the status itself after the
    // transfer. The second handler is left empty, which httpGet accepts.
    const auto status = httpGet(server.url("/none"), {[&](int s) { seen = s; return true; }, {}});
    ASSERT_TRUE(status.ok());
    EXPECT_EQ(status.value(), 204);
    EXPECT_EQ(seen, 204);
}

TEST(HttpGet, StatusHandlerCanRefuseTheBody)
{
    LoopbackHttpServer server;
    server.route("/denied", LoopbackResponse::withStatus(403, "a long explanation nobody should store"));
    bool bodyRead = false;
    const auto status = httpGet(server.url("/denied"),
        {[](int s) { return s == 200; }, [&](std::span<const char>) { bodyRead = true; return true; }});
    // A refusal by the handler is an answer, not an error: the result is ok and carries the 403.
    ASSERT_TRUE(status.ok());
    EXPECT_EQ(status.value(), 403);
    EXPECT_FALSE(bodyRead);
}

TEST(HttpGet, ConnectionFailureNamesTheUrl)
{
    const std::string url = "http://127.0.0.1:" + std::to_string(closedPort()) + "/x";
    const auto response = httpGetText(url);
    ASSERT_FALSE(response.ok());
    EXPECT_TRUE(response.error().message.starts_with("error sending request for url (" + url + "): "))
        << response.error().message;
}

TEST(HttpGet, BodyCutShortIsAReadingFailure)
{
    LoopbackHttpServer server;
    // The size is 1 MiB. Part of the body has to arrive before the break, since only then does the
    // error speak of reading the body.
    server.route("/cut", LoopbackResponse::generated(1 << 20, true));
    const auto response = httpGetText(server.url("/cut"));
    ASSERT_FALSE(response.ok());
    EXPECT_TRUE(response.error().message.starts_with("error reading response body from url (" + server.url("/cut") + "): "))
        << response.error().message;
}

}  // namespace

namespace {

// A loopback port that accepts connections (the kernel completes them) and never answers.
class SilentServer {
public:
    // The socket listens but does not accept by itself, so a client can connect and send its
    // request and then waits for a reply.
    SilentServer()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_socket, 8);
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~SilentServer()
    {
        // Stays -1 when acceptOne was not called, as in the stall test.
        if (m_connection >= 0)
            ::close(m_connection);
        ::close(m_socket);
    }
    // Blocks until a client has connected (its request is then on the way), and keeps it open.
    void acceptOne() { m_connection = ::accept(m_socket, nullptr, nullptr); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/never"; }

private:
    int m_socket = -1;
    int m_connection = -1;
    int m_port = 0;
};

TEST(HttpGet, AServerThatNeverAnswersEndsInAnErrorOnceTheTransferStalls)
{
    SilentServer server;
    braxo::HttpTimeouts timeouts;
    // Shortens the default of 60 seconds; connecting succeeds at once and there is no total limit,
    // so the stall limit is what ends this transfer.
    timeouts.stall = std::chrono::seconds(1);
    const auto status = httpGet(server.url(), {}, timeouts);
    ASSERT_FALSE(status.ok());
    EXPECT_TRUE(status.error().message.starts_with("error sending request for url (" + server.url() + "): "))
        << status.error().message;
}

TEST(HttpGet, AnAnnouncedQuitEndsATransferThatWouldOtherwiseWaitForAMinute)
{
    SilentServer server;
    // httpGet blocks its caller, so it runs on another thread while this one accepts the
    // connection and announces the quit.
    auto answer = std::async(std::launch::async, [&] { return httpGet(server.url(), {}); });
    server.acceptOne();  // the transfer is under way
    // Must follow acceptOne: an earlier quit could be caught by the check before the transfer
    // starts, which gives the same message and would leave the progress callback untested.
    braxo::announceQuit();
    // 20 seconds leaves ample time for a callback that runs about once a second, yet stays below
    // the 60-second stall limit that would also end the transfer.
    const bool ended = answer.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    // Reset before the assertions, because a failing ASSERT leaves the test at once and the quit
    // would make later transfers fail.
    braxo::forgetQuitForTests();
    ASSERT_TRUE(ended) << "the transfer kept waiting after the quit";
    const auto status = answer.get();
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().message, "error sending request for url (" + server.url() + "): the application is quitting");
}

}  // namespace
