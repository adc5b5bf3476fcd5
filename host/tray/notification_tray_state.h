#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "common/strict_json.h"

namespace braxo {

enum class TrayConnectionState { Disconnected, Connecting, Retrying, Connected, LoginRequired };

struct NotificationTrayAction final {
    std::string type;
    std::string organizationId;  // not checked: the menu item uses the row's own organizationId
};

struct NotificationTrayOrganization final {
    std::string organizationId;
    std::string organizationName;
    std::optional<std::string> logoUrl;
    std::uint32_t unreadCount = 0;
    TrayConnectionState connectionState = TrayConnectionState::Disconnected;
    NotificationTrayAction action;
};

// The whole tray state the service window sends with set_notification_tray_state.
struct NotificationTrayState final {
    std::uint8_t version = 0;
    std::uint32_t totalUnread = 0;
    std::optional<std::string> activeOrganizationId;
    std::vector<NotificationTrayOrganization> organizations;
};

// Reads the record's types: keys not listed are ignored, absent nullable keys read as null, and
// a missing or ill-typed key (a version above 255, an unknown connectionState) fails with a text
// naming it. The rules on values are validateNotificationTrayState's.
[[nodiscard]] Result<NotificationTrayState> notificationTrayStateFromJson(const Json& value);

// The value rules, in this order; the first broken one answers with its text:
// version 1 and at most 100 rows ("invalid notification tray state"); the active organization,
// when set, valid and listed ("invalid notification tray active Organization"); each row's id,
// name, unread count, action type and logo URL ("invalid notification tray Organization"); the
// unread total ("invalid notification tray unread total").
[[nodiscard]] Status validateNotificationTrayState(const NotificationTrayState& state);

}  // namespace braxo
