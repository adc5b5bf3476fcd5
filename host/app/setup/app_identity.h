#pragma once

#include <string_view>

namespace braxo {

inline constexpr std::string_view kProductName = "BraxoDesk";
inline constexpr std::string_view kAppVersion = "0.2.42";
inline constexpr std::string_view kAppIdentifier = "com.braxo.desk";
inline constexpr std::string_view kPackageName = "braxo-desk";
inline constexpr std::string_view kAppDescription = "BraxoDesk desktop client";

}  // namespace braxo
