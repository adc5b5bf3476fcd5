#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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
    ASSERT_FALSE(response.ok());
    EXPECT_TRUE(response.error().message.starts_with("error sending request for url (" + server.url("/sneaky") + "): "))
        << response.error().message;
}

TEST(HttpGet, StatusWithoutBodyStillReachesTheStatusHandler)
{
    LoopbackHttpServer server;
    server.route("/none", LoopbackResponse::withStatus(204));
    int seen = 0;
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
    server.route("/cut", LoopbackResponse::generated(1 << 20, true));
    const auto response = httpGetText(server.url("/cut"));
    ASSERT_FALSE(response.ok());
    EXPECT_TRUE(response.error().message.starts_with("error reading response body from url (" + server.url("/cut") + "): "))
        << response.error().message;
}

}  // namespace
