#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "common/strict_json.h"

namespace braxo::testing_support {

// braxo-host-cli as a child process, spoken to over its JSON lines. Every wait is bounded
// (a hang guard, not a timing check): a missing line fails the test instead of blocking it.
class HostCliProcess final {
public:
    explicit HostCliProcess(const std::vector<std::string>& flags = {});
    ~HostCliProcess();
    HostCliProcess(const HostCliProcess&) = delete;
    HostCliProcess& operator=(const HostCliProcess&) = delete;

    struct Answer {
        std::vector<Json> eventsBefore;  // event lines printed before the answer
        Json line;                       // {"ok":...} or {"error":"..."}; null if the process ended first
    };

    // Sends one request and reads up to and including its answer line.
    Answer call(const std::string& window, const std::string& command, const Json& args = Json::object());

    // Closes standard input, reads what is left and waits for the exit; answers the exit status.
    int finish();

    // Every event line seen so far, in order.
    [[nodiscard]] const std::vector<Json>& events() const { return m_events; }

private:
    bool readLine(std::string& line);

    pid_t m_pid = -1;
    int m_stdin = -1;
    int m_stdout = -1;
    bool m_hung = false;
    std::string m_buffer;
    std::vector<Json> m_events;
};

}  // namespace braxo::testing_support
