/*
 * Holds the host commands as data: a row gives the name, arguments, caller rule, refusal text,
 * place to run, failure text and body. The table is built once, on first use, and stays unchanged
 * afterwards. The dispatcher finds a row by name and reads the rest of its behaviour from it, so
 * adding a command means adding a row here and a body in command_bodies.
 */
#include "commands/command_table.h"

#include <vector>

#include "commands/command_bodies.h"

namespace braxo {

namespace {

using enum ArgumentType;
using enum CallerRule;
using enum RunsOn;
namespace bodies = command_bodies;

constexpr std::string_view kDesktopStateDenied = "desktop state access denied for this window";
constexpr std::string_view kTrayDenied = "notification tray access denied for this window";
constexpr std::string_view kProfileAccessDenied = "notification profile access denied for this window";
// Goes with the three rows that change profiles, all MainOnly; the two rows that read them use the
// access text above and also admit the notification service.
constexpr std::string_view kProfileMutationDenied = "notification profile mutation denied for this window";
constexpr std::string_view kCredentialDenied = "credential access denied for this window";
constexpr std::string_view kLeaseDenied = "refresh lease access denied for this window";
// Shared by the four AsyncBlocking rows that work on sessions or delete a profile at logout.
constexpr std::string_view kCredentialTaskFailed = "credential broker task failed";

// Values follow the field order of CommandSpec. Inline rows leave the task failure text empty
// because spawn is what reads it; rows open to any caller leave the refusal empty. A row moved
// from Inline to a pool therefore needs a failure text too, or a throwing body would answer with
// an empty message. For example, release_refresh_lease declares two strings, admits the main
// window or the notification service, and runs Inline with no failure text.
std::vector<CommandSpec> buildTable()
{
    return {
        {"read_desktop_state", {}, NotificationServiceOnly, kDesktopStateDenied, Inline, {}, bodies::readDesktopState},
        {"set_notification_tray_state", {{"trayState", Object, bodies::kNotificationTrayStateShape}}, NotificationServiceOnly,
            kTrayDenied, Inline, {}, bodies::setNotificationTrayState},
        {"list_notification_profiles", {}, MainOrNotificationService, kProfileAccessDenied, Inline, {},
            bodies::listNotificationProfiles},
        {"read_active_notification_organization", {}, MainOrNotificationService, kProfileAccessDenied, Inline, {},
            bodies::readActiveNotificationOrganization},
        {"upsert_notification_profile", {{"profile", Object, bodies::kNotificationProfileShape}}, MainOnly,
            kProfileMutationDenied, Inline, {}, bodies::upsertNotificationProfile},
        {"set_active_notification_organization", {{"organizationId", StringOrNull}}, MainOnly, kProfileMutationDenied,
            Inline, {}, bodies::setActiveNotificationOrganization},
        {"delete_notification_profile_for_logout", {{"organizationId", String}}, MainOnly, kProfileMutationDenied,
            AsyncBlocking, kCredentialTaskFailed, bodies::deleteNotificationProfileForLogout},
        {"read_notification_session", {{"organizationId", String}}, CheckedByBody, kCredentialDenied, AsyncBlocking,
            kCredentialTaskFailed, bodies::readNotificationSession},
        {"write_notification_session",
            {{"organizationId", String}, {"session", Object, bodies::kSessionEnvelopeShape}}, CheckedByBody,
            kCredentialDenied, AsyncBlocking, kCredentialTaskFailed, bodies::writeNotificationSession},
        {"delete_notification_session_for_logout", {{"organizationId", String}}, CheckedByBody, kCredentialDenied,
            AsyncBlocking, kCredentialTaskFailed, bodies::deleteNotificationSessionForLogout},
        {"try_acquire_refresh_lease", {{"organizationId", String}, {"ownerId", String}, {"leaseMs", UnsignedInteger}},
            MainOrNotificationService, kLeaseDenied, Inline, {}, bodies::tryAcquireRefreshLease},
        {"release_refresh_lease", {{"organizationId", String}, {"ownerId", String}}, MainOrNotificationService,
            kLeaseDenied, Inline, {}, bodies::releaseRefreshLease},
        {"request_os_screen_share_access", {}, Any, {}, Async, "screen permission request was dropped",
            bodies::requestOsScreenShareAccess},
        {"request_os_media_access", {}, Any, {}, Async, "media permission request was dropped",
            bodies::requestOsMediaAccess},
        {"check_desktop_update", {}, Any, {}, Async, "update check task failed", bodies::checkDesktopUpdate},
        {"install_desktop_update", {}, Any, {}, Async, "update install task failed", bodies::installDesktopUpdate},
        {"save_download", {{"url", String}, {"fileName", String}}, Any, {}, Async, "download task failed",
            bodies::saveDownload},
        {"save_text_download", {{"text", String}, {"fileName", String}}, Any, {}, AsyncBlocking, "download task failed",
            bodies::saveTextDownload},
        {"open_downloaded_file", {{"path", String}}, Any, {}, Async, "open file task failed",
            bodies::openDownloadedFile},
    };
}

}  // namespace

std::span<const CommandSpec> hostCommandTable()
{
    // A function-local static is initialised once even when several threads arrive together. The
    // vector is never modified after that, so spans, row pointers and the row reference held by a
    // queued task stay valid.
    static const std::vector<CommandSpec> table = buildTable();
    return table;
}

// Compares whole names, case included, in table order: "save" does not find "save_download". With
// two rows of the same name the first would win. The returned pointer refers into the static
// table, so callers must not free it.
const CommandSpec* findHostCommand(std::string_view name)
{
    for (const auto& entry : hostCommandTable()) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

}  // namespace braxo
