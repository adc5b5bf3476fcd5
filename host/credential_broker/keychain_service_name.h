#pragma once

#include <string>
#include <string_view>

#include "common/result.h"

namespace braxo {

// The keychain service under which the sessions are kept: the application identifier followed by
// ".notification-sessions". The identifier must be non-empty, shorter than 256 bytes and made
// only of ASCII letters, digits, '.', '-' and '_' (so it has no white space to trim); otherwise
// "invalid desktop application identifier" and start-up fails.
[[nodiscard]] Result<std::string> notificationSessionServiceName(std::string_view applicationIdentifier);

// The keychain account of one organization's session: "organization:" + the Organization ID.
[[nodiscard]] std::string notificationSessionKey(std::string_view organizationId);

}  // namespace braxo
