#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace braxo {

// A semantic version (MAJOR.MINOR.PATCH, optional -pre-release and +build metadata) ordered by
// the rules of semantic versioning: build metadata is ignored, a pre-release sorts before its
// release, numeric identifiers compare by value and before alphanumeric ones.
struct SemanticVersion final {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::vector<std::string> preRelease;

    [[nodiscard]] static std::optional<SemanticVersion> parse(std::string_view text);

    friend std::strong_ordering operator<=>(const SemanticVersion& a, const SemanticVersion& b);
    friend bool operator==(const SemanticVersion& a, const SemanticVersion& b)
    {
        return (a <=> b) == std::strong_ordering::equal;
    }
};

}  // namespace braxo
