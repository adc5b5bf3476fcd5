/*
 * Converts between JSON and the profile store reached through the notification authority. Reads
 * build their JSON here, while changes go through nullOr and answer null on success. Deleting at
 * logout is the exception in its path: it calls the authority itself instead of the store.
 */
#include "commands/command_bodies.h"

#include "credential_broker/desktop_notification_authority.h"
#include "notification_profiles/notification_profile.h"

// The profile commands: the list of connected organizations and the active one, kept in the
// profile file. The dispatcher has decoded the arguments and checked the caller by then.
namespace braxo::command_bodies {

namespace {

// Unknown keys and wrong types are refused while decoding, before the caller is checked.
std::optional<std::string> profileShapeProblem(const Json& value)
{
    // Runs the full conversion and keeps just the error text; the converted profile is thrown
    // away.
    auto profile = notificationProfileFromJson(value);
    if (!profile)
        return profile.error().message;
    return std::nullopt;
}

}  // namespace

const RecordShapeCheck kNotificationProfileShape = profileShapeProblem;

Result<Json> listNotificationProfiles(const CallContext& context, const Json&)
{
    const auto& authority = context.services.notifications;
    if (!authority)
        return notAvailable("list_notification_profiles");
    auto profiles = authority->profiles().list();
    if (!profiles)
        return profiles.error();
    // Starting from an array makes an empty store answer [] and not null.
    Json out = Json::array();
    for (const auto& profile : profiles.value())
        out.push_back(toJson(profile));
    return out;
}

Result<Json> readActiveNotificationOrganization(const CallContext& context, const Json&)
{
    const auto& authority = context.services.notifications;
    if (!authority)
        return notAvailable("read_active_notification_organization");
    auto active = authority->profiles().activeOrganization();
    if (!active)
        return active.error();
    // Two layers: a failed read has already returned its error above, and a successful read with
    // no active organization answers null.
    return active.value() ? Json(*active.value()) : Json(nullptr);
}

Result<Json> upsertNotificationProfile(const CallContext& context, const Json& args)
{
    const auto& authority = context.services.notifications;
    if (!authority)
        return notAvailable("upsert_notification_profile");
    // Decoding passes on the JSON, not the converted profile, so it is converted again. Using the
    // same function as the shape check keeps the two in agreement about what is accepted.
    auto profile = notificationProfileFromJson(args.at("profile"));
    if (!profile)
        return profile.error();
    return nullOr(authority->profiles().upsert(profile.value()));
}

Result<Json> setActiveNotificationOrganization(const CallContext& context, const Json& args)
{
    const auto& authority = context.services.notifications;
    if (!authority)
        return notAvailable("set_active_notification_organization");
    const Json& id = args.at("organizationId");
    // The argument is declared StringOrNull, so a value that is not a string is null here and
    // reaches the store as an empty optional.
    const auto organizationId = id.is_string() ? std::optional<std::string>(id.get<std::string>()) : std::nullopt;
    return nullOr(authority->profiles().setActiveOrganization(organizationId));
}

Result<Json> deleteNotificationProfileForLogout(const CallContext& context, const Json& args)
{
    const auto& authority = context.services.notifications;
    if (!authority)
        return notAvailable("delete_notification_profile_for_logout");
    // The caller's label goes along with the organization, so the authority knows which window
    // asked. This command runs on the blocking pool, unlike the other profile commands, which run
    // inline.
    return nullOr(authority->deleteProfileForLogout(context.windowLabel, args.at("organizationId").get<std::string>()));
}

}  // namespace braxo::command_bodies
