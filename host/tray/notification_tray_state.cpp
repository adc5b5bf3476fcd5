#include "tray/notification_tray_state.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>
#include <utility>

#include "common/organization_id.h"
#include "common/unicode_blank.h"

namespace braxo {

namespace {

constexpr std::string_view kInvalidState = "invalid notification tray state";
constexpr std::string_view kInvalidActiveOrganization = "invalid notification tray active Organization";
constexpr std::string_view kInvalidOrganization = "invalid notification tray Organization";
constexpr std::string_view kInvalidUnreadTotal = "invalid notification tray unread total";

constexpr std::size_t kMaxOrganizations = 100;
constexpr std::size_t kMaxNameBytes = 160;
constexpr std::uint32_t kMaxRowUnread = 10000;
constexpr std::uint64_t kUnreadTotalCap = 100000;
constexpr std::string_view kLogoScheme = "https://";
constexpr std::size_t kMaxLogoUrlBytes = 2048;
constexpr std::string_view kSwitchOrganization = "switch-organization";

constexpr std::array<std::pair<std::string_view, TrayConnectionState>, 5> kConnectionStates{{
    {"disconnected", TrayConnectionState::Disconnected},
    {"connecting", TrayConnectionState::Connecting},
    {"retrying", TrayConnectionState::Retrying},
    {"connected", TrayConnectionState::Connected},
    {"login-required", TrayConnectionState::LoginRequired},
}};

// Where a field sits in the record, spelled out only when a problem has to name it.
struct FieldPath final {
    std::optional<std::size_t> row;
    bool inAction = false;

    [[nodiscard]] std::string render(const char* key) const
    {
        std::string path;
        if (row)
            path = "organizations[" + std::to_string(*row) + "].";
        if (inAction)
            path += "action.";
        return path + key;
    }
};

// Reads the typed fields of one JSON object; the first problem found is kept and named.
class FieldReader final {
public:
    FieldReader(const Json& object, FieldPath path) : m_object(object), m_path(path) {}

    std::string string(const char* key)
    {
        const Json* value = find(key);
        if (value && !value->is_string())
            fail(key, "must be a string");
        return value && value->is_string() ? value->get<std::string>() : std::string();
    }

    std::optional<std::string> nullableString(const char* key)
    {
        const auto found = m_object.find(key);
        if (found == m_object.end() || found->is_null())
            return std::nullopt;
        if (!found->is_string()) {
            fail(key, "must be a string or null");
            return std::nullopt;
        }
        return found->get<std::string>();
    }

    std::uint64_t unsignedInteger(const char* key, std::uint64_t max)
    {
        const Json* value = find(key);
        if (!value)
            return 0;
        const bool fits = value->is_number_unsigned()
            || (value->is_number_integer() && value->get<std::int64_t>() >= 0);
        if (!fits || value->get<std::uint64_t>() > max) {
            fail(key, "must be an unsigned integer of at most " + std::to_string(max));
            return 0;
        }
        return value->get<std::uint64_t>();
    }

    const Json* object(const char* key) { return typed(key, &Json::is_object, "must be an object"); }
    const Json* array(const char* key) { return typed(key, &Json::is_array, "must be an array"); }

    void fail(const char* key, const std::string& problem)
    {
        if (!m_problem)
            m_problem = m_path.render(key) + " " + problem;
    }

    [[nodiscard]] const std::optional<std::string>& problem() const { return m_problem; }

private:
    const Json* find(const char* key)
    {
        const auto found = m_object.find(key);
        if (found == m_object.end()) {
            fail(key, "is missing");
            return nullptr;
        }
        return &*found;
    }

    const Json* typed(const char* key, bool (Json::*check)() const noexcept, const char* problem)
    {
        const Json* value = find(key);
        if (value && !(value->*check)()) {
            fail(key, problem);
            return nullptr;
        }
        return value;
    }

    const Json& m_object;
    FieldPath m_path;
    std::optional<std::string> m_problem;
};

std::optional<std::string> readOrganization(const Json& row, std::size_t index, NotificationTrayOrganization& out)
{
    if (!row.is_object())
        return "organizations[" + std::to_string(index) + "] must be an object";
    FieldReader reader(row, FieldPath{index});
    out.organizationId = reader.string("organizationId");
    out.organizationName = reader.string("organizationName");
    out.logoUrl = reader.nullableString("logoUrl");
    out.unreadCount = static_cast<std::uint32_t>(reader.unsignedInteger("unreadCount", std::numeric_limits<std::uint32_t>::max()));
    const std::string connection = reader.string("connectionState");
    if (!reader.problem()) {
        const auto known = std::find_if(kConnectionStates.begin(), kConnectionStates.end(),
            [&](const auto& entry) { return entry.first == connection; });
        if (known == kConnectionStates.end())
            reader.fail("connectionState", "must be one of disconnected, connecting, retrying, connected, login-required");
        else
            out.connectionState = known->second;
    }
    if (const Json* action = reader.object("action")) {
        FieldReader actionReader(*action, FieldPath{index, true});
        out.action.type = actionReader.string("type");
        out.action.organizationId = actionReader.string("organizationId");
        if (actionReader.problem())
            return actionReader.problem();
    }
    return reader.problem();
}

bool validOrganizationRow(const NotificationTrayOrganization& row)
{
    if (!validOrganizationId(row.organizationId))
        return false;
    if (isUnicodeBlank(row.organizationName) || row.organizationName.size() > kMaxNameBytes)
        return false;
    if (row.unreadCount > kMaxRowUnread)
        return false;
    if (row.action.type != kSwitchOrganization)
        return false;
    if (row.logoUrl) {
        const std::string& url = *row.logoUrl;
        // The scheme alone is 8 bytes, the shortest length allowed.
        if (!url.starts_with(kLogoScheme) || url.size() > kMaxLogoUrlBytes)
            return false;
    }
    return true;
}

}  // namespace

Result<NotificationTrayState> notificationTrayStateFromJson(const Json& value)
{
    if (!value.is_object())
        return Error{"trayState must be an object"};
    NotificationTrayState state;
    FieldReader reader(value, FieldPath{});
    state.version = static_cast<std::uint8_t>(reader.unsignedInteger("version", std::numeric_limits<std::uint8_t>::max()));
    state.totalUnread = static_cast<std::uint32_t>(reader.unsignedInteger("totalUnread", std::numeric_limits<std::uint32_t>::max()));
    state.activeOrganizationId = reader.nullableString("activeOrganizationId");
    if (const Json* rows = reader.array("organizations")) {
        state.organizations.resize(rows->size());
        for (std::size_t i = 0; i < rows->size() && !reader.problem(); ++i) {
            if (auto problem = readOrganization((*rows)[i], i, state.organizations[i]))
                return Error{*problem};
        }
    }
    if (reader.problem())
        return Error{*reader.problem()};
    return state;
}

Status validateNotificationTrayState(const NotificationTrayState& state)
{
    if (state.version != 1 || state.organizations.size() > kMaxOrganizations)
        return Error{std::string(kInvalidState)};

    const auto& rows = state.organizations;
    if (state.activeOrganizationId) {
        const std::string& active = *state.activeOrganizationId;
        const bool listed = std::any_of(rows.begin(), rows.end(), [&](const auto& row) { return row.organizationId == active; });
        if (!validOrganizationId(active) || !listed)
            return Error{std::string(kInvalidActiveOrganization)};
    }

    if (!std::all_of(rows.begin(), rows.end(), validOrganizationRow))
        return Error{std::string(kInvalidOrganization)};

    // Rows are capped at 10000 and at most 100, so the sum cannot come near the 32-bit limit.
    std::uint64_t sum = 0;
    for (const auto& row : rows)
        sum += row.unreadCount;
    if (std::min(sum, kUnreadTotalCap) != state.totalUnread)
        return Error{std::string(kInvalidUnreadTotal)};
    return ok();
}

}  // namespace braxo
