/*
 * Runs checkedUpdaterSettings over a table of filled, empty and blank settings and compares the
 * error text, then checks separately that accepted values come back trimmed.
 */
#include <gtest/gtest.h>

#include "updater/updater_settings.h"

namespace {

using braxo::checkedUpdaterSettings;
using braxo::UpdaterSettings;

struct SettingsCase {
    const char* name;
    UpdaterSettings configured;
    const char* message;  // null: accepted
};

class UpdaterSettingsCases : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(UpdaterSettingsCases, NameTheMissingSetting)
{
    const auto settings = checkedUpdaterSettings(GetParam().configured);
    // A null message marks a row that must be accepted; returning here keeps the null from being
    // compared as text below.
    if (!GetParam().message) {
        ASSERT_TRUE(settings.ok());
        return;
    }
    ASSERT_FALSE(settings.ok());
    EXPECT_EQ(settings.error().message, GetParam().message);
}

// When both settings are missing the key is the one named, so "neither" and "endpointOnly" expect
// the same text. White space alone counts as missing.
INSTANTIATE_TEST_SUITE_P(Table, UpdaterSettingsCases,
    ::testing::Values(
        SettingsCase{"neither", {"", ""}, "BRAXO_UPDATE_PUBLIC_KEY is not configured for this desktop build"},
        SettingsCase{"endpointOnly", {"", "https://x.example/u.json"},
            "BRAXO_UPDATE_PUBLIC_KEY is not configured for this desktop build"},
        SettingsCase{"keyOfWhiteSpace", {" \n\t", "https://x.example/u.json"},
            "BRAXO_UPDATE_PUBLIC_KEY is not configured for this desktop build"},
        SettingsCase{"keyOnly", {"RWQ=", ""}, "BRAXO_UPDATE_ENDPOINT is not configured for this desktop build"},
        SettingsCase{"endpointOfWhiteSpace", {"RWQ=", "  "}, "BRAXO_UPDATE_ENDPOINT is not configured for this desktop build"},
        SettingsCase{"both", {"RWQ=", "https://x.example/u.json"}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UpdaterSettings, ValuesAreTrimmed)
{
    // White space stands on both sides of the values, covering spaces, a tab and a newline; only
    // the text between may remain.
    const auto settings = checkedUpdaterSettings({"  RWQ=\n", "\thttps://x.example/u.json "});
    ASSERT_TRUE(settings.ok());
    EXPECT_EQ(settings->publicKey, "RWQ=");
    EXPECT_EQ(settings->endpoint, "https://x.example/u.json");
}

}  // namespace
