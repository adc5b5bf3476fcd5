#pragma once

#include <string>

#include "common/strict_json.h"

namespace braxo::testing_support {

// One organization row as the service window sends it.
inline Json trayRow(const std::string& id, const std::string& name, unsigned unread = 0)
{
    return Json{{"organizationId", id}, {"organizationName", name}, {"logoUrl", nullptr}, {"unreadCount", unread},
        {"connectionState", "connected"}, {"action", Json{{"type", "switch-organization"}, {"organizationId", id}}}};
}

// A tray state of `count` organizations named org-<i>.example with `unreadEach` unread each,
// the first one active; totalUnread is the capped sum.
inline Json trayStateJson(int count, unsigned unreadEach = 0)
{
    Json rows = Json::array();
    for (int i = 0; i < count; ++i)
        rows.push_back(trayRow("org-" + std::to_string(i) + ".example", "سازمان " + std::to_string(i), unreadEach));
    const unsigned long long sum = static_cast<unsigned long long>(count) * unreadEach;
    return Json{{"version", 1}, {"totalUnread", sum > 100000 ? 100000 : sum},
        {"activeOrganizationId", count > 0 ? Json("org-0.example") : Json(nullptr)}, {"organizations", rows}};
}

}  // namespace braxo::testing_support
