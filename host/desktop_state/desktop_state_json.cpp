/*
 * Turns one change, or the whole snapshot, into JSON, with mainWindowJson() giving both the same
 * three window flags. A change is dispatched on its variant type, then stamped with a version and
 * sorted; the snapshot answer keeps the order written here.
 */
#include "desktop_state/desktop_state_json.h"

namespace braxo {

namespace {

// Inherits the call operator of every lambda, so std::visit picks one by the change's type. A new
// variant alternative without a handler fails to compile.
template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
// Older clang does not deduce aggregate template arguments without the guide.
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

Json mainWindowJson(const MainWindowFlags& flags)
{
    return Json{{"visible", flags.visible}, {"minimized", flags.minimized}, {"focused", flags.focused}};
}

}  // namespace

Json desktopStatePayload(const DesktopStateChange& change)
{
    Json payload = std::visit(
        Overloaded{
            [](const MainWindowChanged& c) {
                Json p = mainWindowJson(c.flags);
                p["type"] = "main-window";
                return p;
            },
            [](const LockStateChanged& c) { return Json{{"type", "lock-state"}, {"state", lockStateName(c.state)}}; },
            [](const PowerStateChanged& c) { return Json{{"type", "power-state"}, {"state", powerStateName(c.state)}}; },
            [](const ExplicitQuitChanged&) { return Json{{"type", "explicit-quit"}}; },
        },
        change);
    // Added before sorting, so an explicit quit becomes {"type":"explicit-quit","version":1}.
    payload["version"] = 1;
    return sortedKeys(payload);
}

Json desktopStateResponse(const DesktopStateSnapshot& snapshot)
{
    return Json{
        {"lockState", lockStateName(snapshot.lockState)},
        {"mainWindow", mainWindowJson(snapshot.mainWindow)},
        {"powerState", powerStateName(snapshot.powerState)},
        {"explicitQuit", snapshot.explicitQuit},
    };
}

}  // namespace braxo
