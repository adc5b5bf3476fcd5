/*
 * Tests the session envelope in two stages: decoding from JSON, which checks the fields and their
 * types, and the content rules that apply once decoding has worked. Both tables start from one
 * valid record and change at most one thing, so a failure can be traced to that change. Encoding
 * is tested for its exact text and for a round trip.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "credential_broker/session_envelope.h"

namespace {

using braxo::Json;

Json validEnvelopeJson()
{
    return Json::parse(R"({"version":1,"accessToken":"at","refreshToken":"rt","expiresAt":1767225600,
        "person":{"id":"u-1","displayName":"سارا"}})");
}

TEST(SessionEnvelopeJson, WritesCompactlyInKeyOrderWithNullDisplayName)
{
    braxo::SessionEnvelope envelope;
    envelope.accessToken = "at";
    envelope.refreshToken = "rt";
    envelope.expiresAt = 1767225600;
    envelope.person.id = "u-1";
    // Comparing text, not JSON values, fixes the key order and the compact form. The unset name
    // must appear as null and not be left out.
    EXPECT_EQ(braxo::toJson(envelope).dump(),
        R"({"version":1,"accessToken":"at","refreshToken":"rt","expiresAt":1767225600,"person":{"id":"u-1","displayName":null}})");
}

TEST(SessionEnvelopeJson, RoundTrips)
{
    const auto envelope = braxo::sessionEnvelopeFromJson(validEnvelopeJson());
    ASSERT_TRUE(envelope.ok()) << envelope.error().message;
    // Encoding the decoded record must give back equal JSON, so a field lost in either direction
    // would show here.
    EXPECT_EQ(braxo::toJson(envelope.value()), validEnvelopeJson());
}

TEST(SessionEnvelopeJson, MissingDisplayNameReadsAsNull)
{
    Json json = validEnvelopeJson();
    // On reading, the key may be absent, although writing puts it in as null.
    json["person"].erase("displayName");
    const auto envelope = braxo::sessionEnvelopeFromJson(json);
    ASSERT_TRUE(envelope.ok());
    EXPECT_FALSE(envelope.value().person.displayName.has_value());
}

struct ShapeCase {
    const char* name;
    std::function<void(Json&)> change;
    std::string reason;
};

class SessionEnvelopeShape : public testing::TestWithParam<ShapeCase> {};

TEST_P(SessionEnvelopeShape, RefusesAnIllFormedRecordWithTheReason)
{
    Json json = validEnvelopeJson();
    GetParam().change(json);
    const auto envelope = braxo::sessionEnvelopeFromJson(json);
    ASSERT_FALSE(envelope.ok());
    EXPECT_EQ(envelope.error().message, GetParam().reason);
}

// Nested fields are named by their path, as in person.id. 65536 is one more than an unsigned
// 16-bit field can hold, and -5 and 1.5 are both refused for the expiry instead of being
// converted.
INSTANTIATE_TEST_SUITE_P(Cases, SessionEnvelopeShape,
    testing::Values(
        ShapeCase{"unknown_key", [](Json& j) { j["scope"] = "all"; }, "unknown field scope"},
        ShapeCase{"unknown_person_key", [](Json& j) { j["person"]["email"] = "a@b.c"; }, "unknown field person.email"},
        ShapeCase{"missing_token", [](Json& j) { j.erase("refreshToken"); }, "missing field refreshToken"},
        ShapeCase{"missing_person", [](Json& j) { j.erase("person"); }, "missing field person"},
        ShapeCase{"missing_person_id", [](Json& j) { j["person"].erase("id"); }, "missing field person.id"},
        ShapeCase{"person_not_object", [](Json& j) { j["person"] = "u-1"; }, "field person must be an object"},
        ShapeCase{"version_too_large", [](Json& j) { j["version"] = 65536; }, "field version must be an unsigned 16-bit integer"},
        ShapeCase{"expiry_negative", [](Json& j) { j["expiresAt"] = -5; }, "field expiresAt must be an unsigned 64-bit integer"},
        ShapeCase{"expiry_fraction", [](Json& j) { j["expiresAt"] = 1.5; }, "field expiresAt must be an unsigned 64-bit integer"},
        ShapeCase{"token_number", [](Json& j) { j["accessToken"] = 1; }, "field accessToken must be a string"},
        ShapeCase{"display_name_number", [](Json& j) { j["person"]["displayName"] = 2; },
            "field person.displayName must be a string or null"}),
    [](const auto& info) { return std::string(info.param.name); });

// Another test file has its own RuleCase; the unnamed namespace keeps the two types apart when
// both are linked into one program.
struct RuleCase {
    const char* name;
    std::function<void(braxo::SessionEnvelope&)> change;
    bool valid;
};

class SessionEnvelopeRules : public testing::TestWithParam<RuleCase> {};

TEST_P(SessionEnvelopeRules, ChecksTheContent)
{
    // The unchanged sample is expected to decode, so value() is taken directly. The change is then
    // made on the struct, past the decoder, so the content rules are tested by themselves.
    auto envelope = braxo::sessionEnvelopeFromJson(validEnvelopeJson()).value();
    GetParam().change(envelope);
    EXPECT_EQ(braxo::isValidSessionEnvelope(envelope), GetParam().valid);
}

// Lengths count bytes: a person ID of 512 passes and 513 fails, and a display name of 513 fails
// too. Blank text is refused for the person ID and the display name but accepted for the access
// token, which just must not be empty. An absent display name is valid while a blank one is not.
INSTANTIATE_TEST_SUITE_P(Cases, SessionEnvelopeRules,
    testing::Values(
        RuleCase{"sample", [](auto&) {}, true},
        RuleCase{"version_two", [](auto& e) { e.version = 2; }, false},
        RuleCase{"expiry_zero", [](auto& e) { e.expiresAt = 0; }, false},
        RuleCase{"empty_access_token", [](auto& e) { e.accessToken.clear(); }, false},
        RuleCase{"empty_refresh_token", [](auto& e) { e.refreshToken.clear(); }, false},
        RuleCase{"blank_token_is_accepted", [](auto& e) { e.accessToken = " "; }, true},
        RuleCase{"blank_person_id", [](auto& e) { e.person.id = " \t"; }, false},
        RuleCase{"person_id_512_bytes", [](auto& e) { e.person.id = std::string(512, 'p'); }, true},
        RuleCase{"person_id_513_bytes", [](auto& e) { e.person.id = std::string(513, 'p'); }, false},
        RuleCase{"no_display_name", [](auto& e) { e.person.displayName.reset(); }, true},
        RuleCase{"blank_display_name", [](auto& e) { e.person.displayName = "   "; }, false},
        RuleCase{"display_name_513_bytes", [](auto& e) { e.person.displayName = std::string(513, 'd'); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
