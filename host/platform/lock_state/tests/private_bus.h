#pragma once

#include <sys/types.h>

#include <string>

namespace braxo::testing_support {

// A dbus-daemon of its own for one test process, so fake system services can be registered
// without touching the machine's buses. Started by the constructor, stopped by the destructor.
class PrivateBus final {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    [[nodiscard]] const std::string& address() const { return m_address; }

private:
    pid_t m_pid = -1;
    std::string m_address;
};

}  // namespace braxo::testing_support
