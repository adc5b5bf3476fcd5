/*
 * Runs argument objects through decodeArguments against real entries of the host command table and
 * compares the outcome with the exact error text. The parameterized cases each look up a command,
 * decode, and expect either success or one full message. A separate test looks at the decoded
 * value itself, since a bare success does not show what the command body will read. Nothing is
 * dispatched here, so no window label or service plays a part.
 */
#include <gtest/gtest.h>

#include <string>

#include "commands/argument_decoder.h"
#include "commands/command_table.h"

namespace {

using braxo::Json;

// The whole message is compared, prefix included, so rewording an error in the decoder breaks
// these rows.
struct DecodeCase {
    const char* name;
    const char* command;
    Json args;
    std::string error;  // empty: decodes
};

class ArgumentDecoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(ArgumentDecoding, ChecksEveryDeclaredKey)
{
    const auto& param = GetParam();
    const auto* entry = braxo::findHostCommand(param.command);
    // Stops the case here when a command name is not in the table, because the entry is
    // dereferenced next.
    ASSERT_NE(entry, nullptr);
    const auto decoded = braxo::decodeArguments(*entry, param.args);
    if (param.error.empty()) {
        EXPECT_TRUE(decoded.ok()) << (decoded.ok() ? "" : decoded.error().message);
    } else {
        ASSERT_FALSE(decoded.ok());
        EXPECT_EQ(decoded.error().message, param.error);
    }
}

// Shared start of the lease errors; with the missing ownerId row it gives "invalid arguments for
// command try_acquire_refresh_lease: missing required key ownerId".
const std::string kLease = "invalid arguments for command try_acquire_refresh_lease: ";

// For leaseMs, 1000 decodes while -1, 1000.5 and "1000" get the same unsigned integer error, so
// nothing is rounded or converted. A null url counts as a wrong type, not as a missing key.
// Leaving out ownerId fails, but leaving out the nullable organizationId does not.
INSTANTIATE_TEST_SUITE_P(Cases, ArgumentDecoding,
    testing::Values(
        DecodeCase{"complete", "try_acquire_refresh_lease",
            {{"organizationId", "a.b"}, {"ownerId", "o"}, {"leaseMs", 1000}}, ""},
        DecodeCase{"extra_keys_ignored", "try_acquire_refresh_lease",
            {{"organizationId", "a.b"}, {"ownerId", "o"}, {"leaseMs", 1000}, {"other", true}}, ""},
        DecodeCase{"missing_key", "try_acquire_refresh_lease", {{"organizationId", "a.b"}, {"leaseMs", 1000}},
            kLease + "missing required key ownerId"},
        DecodeCase{"negative_integer", "try_acquire_refresh_lease",
            {{"organizationId", "a.b"}, {"ownerId", "o"}, {"leaseMs", -1}}, kLease + "key leaseMs must be an unsigned integer"},
        DecodeCase{"fractional", "try_acquire_refresh_lease",
            {{"organizationId", "a.b"}, {"ownerId", "o"}, {"leaseMs", 1000.5}}, kLease + "key leaseMs must be an unsigned integer"},
        DecodeCase{"string_number", "try_acquire_refresh_lease",
            {{"organizationId", "a.b"}, {"ownerId", "o"}, {"leaseMs", "1000"}}, kLease + "key leaseMs must be an unsigned integer"},
        DecodeCase{"number_for_string", "try_acquire_refresh_lease",
            {{"organizationId", 7}, {"ownerId", "o"}, {"leaseMs", 1000}}, kLease + "key organizationId must be a string"},
        DecodeCase{"null_for_string", "save_download", {{"url", nullptr}, {"fileName", "a"}},
            "invalid arguments for command save_download: key url must be a string"},
        DecodeCase{"array_instead_of_object", "save_download", Json::array({"https://x", "a"}),
            "invalid arguments for command save_download: expected a JSON object of named arguments"},
        DecodeCase{"null_allowed", "set_active_notification_organization", {{"organizationId", nullptr}}, ""},
        DecodeCase{"absent_nullable_reads_null", "set_active_notification_organization", Json::object(), ""},
        DecodeCase{"nullable_wrong_type", "set_active_notification_organization", {{"organizationId", false}},
            "invalid arguments for command set_active_notification_organization: key organizationId must be a string or null"},
        DecodeCase{"record_not_object", "upsert_notification_profile", {{"profile", "x"}},
            "invalid arguments for command upsert_notification_profile: key profile must be an object"},
        DecodeCase{"no_arguments_null", "read_desktop_state", nullptr, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Decoding {} must add organizationId as null, so a body can read the key with at() whether or not
// the caller sent it.
TEST(ArgumentDecoding, AbsentNullableArgumentReadsAsNull)
{
    const auto decoded = braxo::decodeArguments(*braxo::findHostCommand("set_active_notification_organization"), Json::object());
    ASSERT_TRUE(decoded.ok());
    EXPECT_TRUE(decoded.value().at("organizationId").is_null());
}

}  // namespace
