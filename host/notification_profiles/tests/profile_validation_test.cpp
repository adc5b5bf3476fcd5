/*
 * Checks the rules on values: validateProfile for one profile and validateEnvelope for the whole
 * stored set. Each table case holds a function that alters a valid sample and the message
 * expected, with an empty message for input that must pass. Some cases break two rules at once;
 * they pin which error is reported first. The two string builders make texts of an exact byte
 * length, so that limits are tested at the last allowed value and one past it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "notification_profiles/profile_validation.h"
#include "notification_profiles/tests/profile_test_support.h"

namespace {

using braxo::NotificationProfile;
using braxo::testing_support::sampleProfile;

// Persian letters are two bytes each in UTF-8.
std::string persianBytes(std::size_t bytes)
{
    std::string text;
    // Adds whole letters only, so the text is never cut inside a UTF-8 sequence. An odd length is
    // filled with one ASCII letter: 513 gives 256 Persian letters and an "a".
    while (text.size() + 2 <= bytes)
        text += "\xD8\xA8";  // ب
    if (text.size() < bytes)
        text += "a";
    return text;
}

std::string labels(std::size_t bytes)
{
    // "aaa...a.aaa" made of 63-byte labels, exactly `bytes` long.
    std::string id;
    while (id.size() < bytes) {
        if (!id.empty())
            id += ".";
        // For 253 bytes this gives labels of 63, 63, 63 and 61 letters and three dots. For 254 the
        // last label has 62, so each label is still within its limit and only the total length can
        // be the reason for refusal.
        id += std::string(std::min<std::size_t>(63, bytes - id.size()), 'a');
    }
    return id;
}

struct ProfileCase {
    const char* name;
    // Works on a fresh sample in place, so a case states only what differs from a valid profile.
    std::function<void(NotificationProfile&)> change;
    std::string error;  // empty: valid
};

class ProfileValidation : public testing::TestWithParam<ProfileCase> {};

// Starts from sampleProfile, which passes unchanged as the "sample" case shows. A refusal
// therefore comes from the change.
TEST_P(ProfileValidation, AppliesEachRuleWithItsMessage)
{
    auto profile = sampleProfile("alborz.ir");
    GetParam().change(profile);
    const auto result = braxo::validateProfile(profile);
    if (GetParam().error.empty()) {
        EXPECT_TRUE(result.ok()) << result.error().message;
    } else {
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().message, GetParam().error);
    }
}

// Shared by several cases. The id has a message of its own, while the two text fields name the
// field that failed.
const std::string kBadId = "invalid Organization ID";
const std::string kTitle = "invalid profile field: title";
const std::string kLabel = "invalid profile field: connectionLabel";

// Lengths count bytes, not letters, and count them before trimming: a blank, 511 bytes and a blank
// make 513 and are refused. A title made only of blanks is refused too, no-break spaces included.
// Plain http or ws passes for the origins on localhost, but a logo must use https even there. The
// last four cases fix the order: id, title, label, origins, logo.
INSTANTIATE_TEST_SUITE_P(Cases, ProfileValidation,
    testing::Values(
        ProfileCase{"sample", [](auto&) {}, ""},
        ProfileCase{"id_253_bytes", [](auto& p) { p.organizationId = labels(253); }, ""},
        ProfileCase{"id_254_bytes", [](auto& p) { p.organizationId = labels(254); }, kBadId},
        ProfileCase{"id_label_64_bytes", [](auto& p) { p.organizationId = std::string(64, 'a') + ".ir"; }, kBadId},
        ProfileCase{"id_upper_case", [](auto& p) { p.organizationId = "Alborz.ir"; }, kBadId},
        ProfileCase{"id_leading_blank", [](auto& p) { p.organizationId = " alborz.ir"; }, kBadId},
        ProfileCase{"id_label_starts_with_dash", [](auto& p) { p.organizationId = "-alborz.ir"; }, kBadId},
        ProfileCase{"id_empty_label", [](auto& p) { p.organizationId = "alborz..ir"; }, kBadId},
        ProfileCase{"id_empty", [](auto& p) { p.organizationId = ""; }, kBadId},
        ProfileCase{"title_200_bytes_persian", [](auto& p) { p.title = persianBytes(200); }, ""},
        ProfileCase{"title_512_bytes", [](auto& p) { p.title = persianBytes(512); }, ""},
        ProfileCase{"title_513_bytes", [](auto& p) { p.title = persianBytes(513); }, kTitle},
        ProfileCase{"title_blanks", [](auto& p) { p.title = "   "; }, kTitle},
        ProfileCase{"title_no_break_spaces", [](auto& p) { p.title = "\xC2\xA0\xC2\xA0"; }, kTitle},
        ProfileCase{"title_empty", [](auto& p) { p.title = ""; }, kTitle},
        ProfileCase{"title_length_counts_the_blanks", [](auto& p) { p.title = " " + persianBytes(511) + " "; }, kTitle},
        ProfileCase{"label_513_bytes", [](auto& p) { p.connectionLabel = std::string(513, 'a'); }, kLabel},
        ProfileCase{"label_blank", [](auto& p) { p.connectionLabel = "\t"; }, kLabel},
        ProfileCase{"api_origin_with_path", [](auto& p) { p.apiOrigin = "https://alborz.ir/v1"; },
            "invalid secure origin: apiOrigin"},
        ProfileCase{"api_origin_http_localhost", [](auto& p) { p.apiOrigin = "http://localhost:8080"; }, ""},
        ProfileCase{"api_origin_http_127", [](auto& p) { p.apiOrigin = "http://127.0.0.1:3000"; }, ""},
        ProfileCase{"api_origin_http_elsewhere", [](auto& p) { p.apiOrigin = "http://alborz.ir"; },
            "invalid secure origin: apiOrigin"},
        ProfileCase{"chat_origin_wss", [](auto& p) { p.chatApiOrigin = "wss://alborz.ir"; },
            "invalid secure origin: chatApiOrigin"},
        ProfileCase{"socket_origin_ws_localhost", [](auto& p) { p.notificationSocketOrigin = "ws://localhost:8080"; }, ""},
        ProfileCase{"socket_origin_https", [](auto& p) { p.notificationSocketOrigin = "https://alborz.ir"; },
            "invalid secure origin: notificationSocketOrigin"},
        ProfileCase{"logo_with_path_and_query", [](auto& p) { p.logoUrl = "https://cdn.alborz.ir/a/logo.png?v=1"; }, ""},
        ProfileCase{"logo_http_localhost", [](auto& p) { p.logoUrl = "http://localhost/logo.png"; },
            "invalid secure origin: logoUrl"},
        ProfileCase{"id_checked_before_title", [](auto& p) { p.organizationId = "X"; p.title = ""; }, kBadId},
        ProfileCase{"title_checked_before_label", [](auto& p) { p.title = ""; p.connectionLabel = ""; }, kTitle},
        ProfileCase{"label_checked_before_origins", [](auto& p) { p.connectionLabel = ""; p.apiOrigin = "x"; }, kLabel},
        ProfileCase{"socket_checked_before_logo", [](auto& p) { p.notificationSocketOrigin = "x"; p.logoUrl = "x"; },
            "invalid secure origin: notificationSocketOrigin"}),
    [](const auto& info) { return std::string(info.param.name); });

// The same pattern as ProfileCase, but the change gets the whole envelope, so it can also alter
// the version, the active id or the number of profiles.
struct EnvelopeCase {
    const char* name;
    std::function<void(braxo::NotificationProfilesEnvelope&)> change;
    std::string error;
};

class EnvelopeValidation : public testing::TestWithParam<EnvelopeCase> {};

TEST_P(EnvelopeValidation, AppliesTheRulesInOrder)
{
    braxo::NotificationProfilesEnvelope envelope;
    // Only a.ir counts as background-enabled, which matters for the limit cases below. The version
    // is left at its default, so the default has to be a supported one for the sample case to
    // pass.
    envelope.profiles = {sampleProfile("a.ir"), sampleProfile("b.ir", false)};
    // The active organization has its background flag off, so the sample also shows that being
    // active doesn't require the flag.
    envelope.activeOrganizationId = "b.ir";
    GetParam().change(envelope);
    const auto result = braxo::validateEnvelope(envelope);
    if (GetParam().error.empty()) {
        EXPECT_TRUE(result.ok()) << result.error().message;
    } else {
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().message, GetParam().error);
    }
}

// Comes on top of a.ir, which already has the flag on: 19 more make 20 and pass, 20 more make 21
// and are refused.
void addBackgroundProfiles(braxo::NotificationProfilesEnvelope& envelope, int count)
{
    for (int i = 0; i < count; ++i)
        envelope.profiles.push_back(sampleProfile("org" + std::to_string(i) + ".ir"));
}

// The version is judged before the profiles, and each profile's own fields before the search for
// duplicates: a second a.ir with an empty title reports the title. The limit of 20 counts
// background-enabled profiles only, so 30 more in the foreground pass. An active id is checked for
// form first and for existence second: "B.ir" is an invalid id, "c.ir" is merely not found.
INSTANTIATE_TEST_SUITE_P(Cases, EnvelopeValidation,
    testing::Values(
        EnvelopeCase{"sample", [](auto&) {}, ""},
        EnvelopeCase{"no_active", [](auto& e) { e.activeOrganizationId.reset(); }, ""},
        EnvelopeCase{"version_two", [](auto& e) { e.version = 2; }, "unsupported notification profile envelope version"},
        EnvelopeCase{"version_checked_first", [](auto& e) { e.version = 0; e.profiles[0].title = ""; },
            "unsupported notification profile envelope version"},
        EnvelopeCase{"duplicate_id", [](auto& e) { e.profiles.push_back(sampleProfile("a.ir")); },
            "notification profile storage is corrupt"},
        EnvelopeCase{"invalid_profile_before_duplicate",
            [](auto& e) { e.profiles.push_back(sampleProfile("a.ir")); e.profiles.back().title = ""; },
            "invalid profile field: title"},
        EnvelopeCase{"twenty_background", [](auto& e) { addBackgroundProfiles(e, 19); }, ""},
        EnvelopeCase{"twenty_one_background", [](auto& e) { addBackgroundProfiles(e, 20); },
            "at most 20 Organizations may be background-enabled"},
        EnvelopeCase{"many_in_foreground",
            [](auto& e) { for (int i = 0; i < 30; ++i) e.profiles.push_back(sampleProfile("f" + std::to_string(i) + ".ir", false)); },
            ""},
        EnvelopeCase{"active_invalid_id", [](auto& e) { e.activeOrganizationId = "B.ir"; }, "invalid Organization ID"},
        EnvelopeCase{"active_unknown", [](auto& e) { e.activeOrganizationId = "c.ir"; }, "Organization profile not found"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
