#pragma once

#include "commands/command_entry.h"

// The bodies behind the host commands, one file per facility. Each body runs after the
// dispatcher has decoded the arguments and checked the caller's label.
namespace braxo::command_bodies {

Result<Json> readDesktopState(const CallContext&, const Json& args);
Result<Json> setNotificationTrayState(const CallContext&, const Json& args);

Result<Json> listNotificationProfiles(const CallContext&, const Json& args);
Result<Json> readActiveNotificationOrganization(const CallContext&, const Json& args);
Result<Json> upsertNotificationProfile(const CallContext&, const Json& args);
Result<Json> setActiveNotificationOrganization(const CallContext&, const Json& args);
Result<Json> deleteNotificationProfileForLogout(const CallContext&, const Json& args);

Result<Json> readNotificationSession(const CallContext&, const Json& args);
Result<Json> writeNotificationSession(const CallContext&, const Json& args);
Result<Json> deleteNotificationSessionForLogout(const CallContext&, const Json& args);

Result<Json> tryAcquireRefreshLease(const CallContext&, const Json& args);
Result<Json> releaseRefreshLease(const CallContext&, const Json& args);

Result<Json> requestOsScreenShareAccess(const CallContext&, const Json& args);
Result<Json> requestOsMediaAccess(const CallContext&, const Json& args);

Result<Json> checkDesktopUpdate(const CallContext&, const Json& args);
Result<Json> installDesktopUpdate(const CallContext&, const Json& args);

Result<Json> saveDownload(const CallContext&, const Json& args);
Result<Json> saveTextDownload(const CallContext&, const Json& args);
Result<Json> openDownloadedFile(const CallContext&, const Json& args);

// The answer of a command whose facility this build does not carry.
Error notAvailable(std::string_view command);

// The answer of a command whose result is null: null on success, else the failure's text.
Result<Json> nullOr(const Status& status);

// Record shape checks used while decoding arguments (null: any JSON object is accepted).
extern const RecordShapeCheck kNotificationTrayStateShape;
extern const RecordShapeCheck kNotificationProfileShape;
extern const RecordShapeCheck kSessionEnvelopeShape;

}  // namespace braxo::command_bodies
