#pragma once

#include <string_view>

namespace braxo {

// 1 to 253 bytes of dot-separated labels; each label 1 to 63 bytes of a-z, 0-9 and '-',
// neither beginning nor ending with '-'. Shared by the tray state and the refresh leases.
[[nodiscard]] bool validOrganizationId(std::string_view id);

}  // namespace braxo
