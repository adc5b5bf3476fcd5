/*
 * Answers HTTP requests from a table of prepared responses over real sockets on 127.0.0.1. The
 * acceptor thread polls the listener together with a stop pipe and starts one thread per
 * connection, which reads a request, looks up its path, replies and closes. Routes, hit counts and
 * the thread list share one mutex, which is released before a reply is sent. The destructor ends
 * the acceptor first, so the thread list can no longer grow when it is joined.
 */
#include "platform/http/testing/loopback_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "platform/http/http_status.h"

namespace braxo::testing_support {

namespace {

bool sendAll(int socket, const char* data, std::size_t size)
{
    while (size > 0) {
        // A client may hang up in the middle of a body; without MSG_NOSIGNAL the resulting SIGPIPE
        // would by default end the process.
        const ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

// Reads up to the end of the request head and answers the request path ("" when malformed).
std::string readRequestPath(int socket)
{
    std::string head;
    char buffer[4096];
    // The whole head is searched after each read, so a blank line split across two reads is still
    // found. The size limit ends the loop for a head that never finishes.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 64 * 1024) {
        const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return {};
        head.append(buffer, static_cast<std::size_t>(got));
    }
    const auto firstSpace = head.find(' ');
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so substr(4, 2) gives "/a". Without a first
    // space, npos + 1 wraps to 0 and the check below rejects the head.
    const auto secondSpace = head.find(' ', firstSpace + 1);
    if (firstSpace == std::string::npos || secondSpace == std::string::npos)
        return {};
    return head.substr(firstSpace + 1, secondSpace - firstSpace - 1);
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname then reads it back for url().
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(m_listener, 64) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0
        || ::pipe2(m_stopPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("loopback HTTP server could not listen");
    m_port = ntohs(address.sin_port);
    // Started last, because the loop uses the listener and the pipe. The socket already listens,
    // so clients can connect once the constructor returns.
    m_acceptor = std::thread([this] { acceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // The byte is never read; its arrival is enough to wake poll and make the loop return.
    const char stop = 's';
    (void)::write(m_stopPipe[1], &stop, 1);
    m_acceptor.join();
    std::vector<std::thread> connections;
    {
        // The threads are moved out so that the joins run without the mutex. serve() locks it too,
        // and joining while holding it would deadlock.
        std::lock_guard lock(m_mutex);
        connections.swap(m_connections);
    }
    for (auto& connection : connections)
        connection.join();
    ::close(m_listener);
    ::close(m_stopPipe[0]);
    ::close(m_stopPipe[1]);
}

void LoopbackHttpServer::route(const std::string& path, LoopbackResponse response)
{
    std::lock_guard lock(m_mutex);
    m_routes[path] = std::move(response);
}

void LoopbackHttpServer::remove(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    m_routes.erase(path);
}

std::string LoopbackHttpServer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

int LoopbackHttpServer::hits(const std::string& path) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_hits.find(path);
    // Uses find rather than operator[], so asking about an unrequested path gives 0 and adds no
    // entry.
    return found == m_hits.end() ? 0 : found->second;
}

char LoopbackHttpServer::generatedByte(std::uint64_t offset)
{
    // Offsets 0 to 22 give 'a' to 'w', and offset 23 is 'a' again.
    return static_cast<char>('a' + offset % 23);
}

void LoopbackHttpServer::acceptLoop()
{
    while (true) {
        pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Tested before the listener, so a stop wins over a connection that is waiting.
        if (fds[1].revents)
            return;
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        std::lock_guard lock(m_mutex);
        m_connections.emplace_back([this, connection] { serve(connection); });
    }
}

void LoopbackHttpServer::serve(int connection)
{
    const std::string path = readRequestPath(connection);
    LoopbackResponse response = LoopbackResponse::withStatus(404, "not found");
    {
        // The response is copied out under the lock, so a later route() or remove() does not
        // change a reply in progress. The hit is counted before sending, so a client that has its
        // answer can rely on hits().
        std::lock_guard lock(m_mutex);
        ++m_hits[path];
        if (const auto found = m_routes.find(path); found != m_routes.end())
            response = found->second;
    }
    const std::uint64_t length = response.generatedBytes ? response.generatedBytes : response.body.size();
    std::string head = "HTTP/1.1 " + statusText(response.status) + "\r\n";
    // 204 and 304 responses have no body, so no length is announced and the body step is skipped
    // below.
    if (response.status != 204 && response.status != 304)
        head += "Content-Length: " + std::to_string(length) + "\r\n";
    if (!response.location.empty())
        head += "Location: " + response.location + "\r\n";
    head += "Connection: close\r\n\r\n";
    bool open = sendAll(connection, head.data(), head.size());

    // The head still announces the full length: of 1048576 bytes only 524288 follow, and the
    // client sees the body break off.
    const std::uint64_t toSend = response.breakOffHalfway ? length / 2 : length;
    if (response.status == 204 || response.status == 304)
        open = false;
    if (open && response.generatedBytes) {
        // The pattern repeats every 23 bytes: one buffer, sent from the right phase each time.
        constexpr std::size_t kPiece = 256 * 1024;
        // The 23 spare bytes leave room for a start shifted by up to 22. The second piece begins
        // at offset 262144, which is 13 modulo 23, so it is sent from pattern[13], an 'n'.
        std::string pattern(kPiece + 23, '\0');
        for (std::size_t i = 0; i < pattern.size(); ++i)
            pattern[i] = generatedByte(i);
        for (std::uint64_t offset = 0; open && offset < toSend; offset += kPiece) {
            const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, toSend - offset));
            open = sendAll(connection, pattern.data() + offset % 23, size);
        }
    } else if (open) {
        (void)sendAll(connection, response.body.data(), static_cast<std::size_t>(toSend));
    }
    ::shutdown(connection, SHUT_RDWR);
    ::close(connection);
}

}  // namespace braxo::testing_support
