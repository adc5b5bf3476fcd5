/*
 * Holds window labels as constants; the table of creatable windows spells out the same texts, so
 * change both together.
 */
#pragma once

#include <string_view>

namespace braxo::window_labels {

inline constexpr std::string_view kMain = "main";
inline constexpr std::string_view kNotificationService = "notification-service";
inline constexpr std::string_view kCallPip = "braxo-call-pip";
inline constexpr std::string_view kToast = "braxo-toast";

}  // namespace braxo::window_labels
