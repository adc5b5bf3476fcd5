/*
 * Checks the two conversions of a notification profile, toJson and notificationProfileFromJson,
 * and the reading of the envelope that holds a list of profiles. Fixed profiles pin the exact text
 * written and a lossless round trip. Two tables then feed ill-formed input and compare the error
 * message word for word, so a changed message fails here as surely as a changed rule. These tests
 * look at keys and JSON types; whether titles, ids and origins hold acceptable values is a
 * separate check made by validateProfile and validateEnvelope.
 */
#include <gtest/gtest.h>

#include <string>

#include "notification_profiles/notification_profile.h"
#include "notification_profiles/tests/profile_test_support.h"

namespace {

using braxo::Json;
using braxo::testing_support::sampleProfile;

// Gives the shape tests a record that reads without error, so that the one key a case changes is
// the only cause of a refusal.
Json validProfileJson()
{
    return braxo::toJson(sampleProfile("alborz.ir"));
}

// Compares the dumped text and not the parsed object, because key order is part of what is pinned.
// The title is replaced by an ASCII one to keep the expected literal readable.
TEST(NotificationProfileJson, WritesKeysInStoredOrderAndAbsentLogoAsNull)
{
    auto profile = sampleProfile("alborz.ir", false);
    profile.title = "Alborz";
    EXPECT_EQ(braxo::toJson(profile).dump(),
        R"({"organizationId":"alborz.ir","title":"Alborz","apiOrigin":"https://alborz.ir",)"
        R"("chatApiOrigin":"https://chat.alborz.ir","notificationSocketOrigin":"wss://alborz.ir","logoUrl":null,)"
        R"("backgroundEnabled":false,"connectionLabel":"alborz.ir"})");
}

TEST(NotificationProfileJson, RoundTripsAProfile)
{
    auto profile = sampleProfile("alborz.ir");
    // sampleProfile leaves the logo out, so one is set here to take a present logo through both
    // directions as well.
    profile.logoUrl = "https://cdn.alborz.ir/logo.png";
    const auto back = braxo::notificationProfileFromJson(braxo::toJson(profile));
    ASSERT_TRUE(back.ok()) << back.error().message;
    EXPECT_EQ(back.value(), profile);
}

TEST(NotificationProfileJson, AbsentLogoReadsAsNull)
{
    Json json = validProfileJson();
    // The writer puts null for an absent logo, but the reader must also take a record without the
    // key. It is the one profile key whose absence is tolerated here; a missing title or
    // backgroundEnabled is refused below.
    json.erase("logoUrl");
    const auto profile = braxo::notificationProfileFromJson(json);
    ASSERT_TRUE(profile.ok());
    EXPECT_FALSE(profile.value().logoUrl.has_value());
}

// One change to a valid record and the message it must cause. The name becomes part of the test
// name, so GoogleTest needs it to be unique in the table and made of letters, digits and
// underscores.
struct ShapeCase {
    const char* name;
    std::string key;  // the key to change
    Json value;       // its new value; discarded: the key is removed
    std::string reason;
};

class NotificationProfileShape : public testing::TestWithParam<ShapeCase> {};

TEST_P(NotificationProfileShape, RefusesAnIllFormedRecordWithTheReason)
{
    const auto& param = GetParam();
    Json json = validProfileJson();
    // Removing a key and setting it to null are different cases: a removed title gives "missing
    // field title", a null one gives "field title must be a string". The discarded value marks the
    // first, so nullptr stays free for the second.
    if (param.value.is_discarded())
        json.erase(param.key);
    else
        json[param.key] = param.value;
    const auto profile = braxo::notificationProfileFromJson(json);
    ASSERT_FALSE(profile.ok());
    EXPECT_EQ(profile.error().message, param.reason);
}

// A discarded value is what the JSON library uses for "no value". It can't be mistaken for null or
// any other value that a case may want to store.
const Json kRemoved = Json(Json::value_t::discarded);

// The types are strict and nothing is converted: the text "true" is no boolean and the number 7 is
// no id. An unknown key such as "unread" is refused too, so a new field must be added to the
// reader before a record may carry it.
INSTANTIATE_TEST_SUITE_P(Cases, NotificationProfileShape,
    testing::Values(
        ShapeCase{"unknown_key", "unread", 3, "unknown field unread"},
        ShapeCase{"missing_title", "title", kRemoved, "missing field title"},
        ShapeCase{"missing_background_flag", "backgroundEnabled", kRemoved, "missing field backgroundEnabled"},
        ShapeCase{"null_title", "title", nullptr, "field title must be a string"},
        ShapeCase{"number_id", "organizationId", 7, "field organizationId must be a string"},
        ShapeCase{"string_flag", "backgroundEnabled", "true", "field backgroundEnabled must be a boolean"},
        ShapeCase{"logo_number", "logoUrl", 1, "field logoUrl must be a string or null"}),
    [](const auto& info) { return std::string(info.param.name); });

// Holds raw text and not a Json value, so a case can spell a number as 1.0 or make the top level
// an array.
struct EnvelopeShapeCase {
    const char* name;
    std::string text;
    std::string reason;  // empty: reads
};

class ProfilesEnvelopeShape : public testing::TestWithParam<EnvelopeShapeCase> {};

// The reader judges shape only. Version 2 reads here although validateEnvelope refuses it, which
// lets the caller report an unsupported version and not a malformed field.
TEST_P(ProfilesEnvelopeShape, ReadsOnlyAStrictEnvelope)
{
    const auto& param = GetParam();
    const auto envelope = braxo::notificationProfilesEnvelopeFromJson(Json::parse(param.text));
    if (param.reason.empty()) {
        // GoogleTest evaluates the streamed message only when the check fails, so error() isn't
        // called on a successful result.
        EXPECT_TRUE(envelope.ok()) << envelope.error().message;
    } else {
        ASSERT_FALSE(envelope.ok());
        EXPECT_EQ(envelope.error().message, param.reason);
    }
}

// The version must fit 16 bits: 65535 reads and 65536 doesn't. 1.0 is refused although it equals
// 1, because the parser keeps it as a floating-point number. An error inside a profile gets the
// prefix "profiles: ", and the bad_profile record, which lacks several keys, must name title, the
// first one missing in stored order.
INSTANTIATE_TEST_SUITE_P(Cases, ProfilesEnvelopeShape,
    testing::Values(
        EnvelopeShapeCase{"minimal", R"({"version":1,"profiles":[]})", ""},
        EnvelopeShapeCase{"version_two_reads", R"({"version":2,"profiles":[]})", ""},
        EnvelopeShapeCase{"largest_version", R"({"version":65535,"profiles":[]})", ""},
        EnvelopeShapeCase{"version_out_of_range", R"({"version":65536,"profiles":[]})",
            "field version must be an unsigned 16-bit integer"},
        EnvelopeShapeCase{"negative_version", R"({"version":-1,"profiles":[]})",
            "field version must be an unsigned 16-bit integer"},
        EnvelopeShapeCase{"fractional_version", R"({"version":1.0,"profiles":[]})",
            "field version must be an unsigned 16-bit integer"},
        EnvelopeShapeCase{"missing_version", R"({"profiles":[]})", "missing field version"},
        EnvelopeShapeCase{"missing_profiles", R"({"version":1})", "missing field profiles"},
        EnvelopeShapeCase{"profiles_not_array", R"({"version":1,"profiles":{}})", "field profiles must be an array"},
        EnvelopeShapeCase{"unknown_key", R"({"version":1,"profiles":[],"extra":0})", "unknown field extra"},
        EnvelopeShapeCase{"bad_profile", R"({"version":1,"profiles":[{"organizationId":"a"}]})",
            "profiles: missing field title"},
        EnvelopeShapeCase{"active_wrong_type", R"({"version":1,"activeOrganizationId":1,"profiles":[]})",
            "field activeOrganizationId must be a string or null"},
        EnvelopeShapeCase{"not_an_object", R"([1])", "the envelope must be an object"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
