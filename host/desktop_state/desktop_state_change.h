#pragma once

#include <variant>

#include "desktop_state/desktop_state_snapshot.h"

namespace braxo {

struct MainWindowChanged final {
    MainWindowFlags flags;
    bool operator==(const MainWindowChanged&) const = default;
};
struct LockStateChanged final {
    LockState state;
    bool operator==(const LockStateChanged&) const = default;
};
struct PowerStateChanged final {
    PowerState state;
    bool operator==(const PowerStateChanged&) const = default;
};
struct ExplicitQuitChanged final {
    bool operator==(const ExplicitQuitChanged&) const = default;
};

// One actual change of the desktop state record.
using DesktopStateChange = std::variant<MainWindowChanged, LockStateChanged, PowerStateChanged, ExplicitQuitChanged>;

// Receives every change of the record, once, on the thread that made it, after the desktop
// state lock was released. Delivery failures are the sink's own business.
class DesktopEventSink {
public:
    virtual ~DesktopEventSink() = default;
    virtual void emit(const DesktopStateChange& change) = 0;
};

}  // namespace braxo
