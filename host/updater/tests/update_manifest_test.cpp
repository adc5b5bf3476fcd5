/*
 * Feeds literal manifests to parseUpdateManifest and checks the release it returns or the exact
 * text of its error. Apart from the first test, the platform key is passed as a literal, so the
 * results do not depend on the machine that runs them. The failure table also fixes the order of
 * the checks, because some rows have more than one thing missing.
 */
#include <gtest/gtest.h>

#include "updater/update_manifest.h"

namespace {

using braxo::parseUpdateManifest;

// Only two platforms have an expectation; on any other the body is empty and the test passes.
TEST(UpdateManifest, ThisBuildsPlatformKey)
{
#if defined(__APPLE__) && defined(__aarch64__)
    EXPECT_EQ(braxo::updatePlatformKey(), "darwin-aarch64");
#elif defined(__linux__) && defined(__x86_64__)
    EXPECT_EQ(braxo::updatePlatformKey(), "linux-x86_64");
#endif
}

TEST(UpdateManifest, ReadsTheEntryOfThePlatform)
{
    // Two platforms with different values are listed, so picking the wrong entry would show in the
    // url and signature. The unknown "channel" key must be ignored.
    const auto release = parseUpdateManifest(R"({
        "version": "0.3.0", "notes": "Faster sync", "pub_date": "2025-01-02T03:04:05Z", "channel": "stable",
        "platforms": {
            "darwin-aarch64": {"url": "https://x.example/mac.tar.gz", "signature": "mac"},
            "linux-x86_64": {"url": "https://x.example/linux.tar.gz", "signature": "linux"}}})",
        "linux-x86_64");
    ASSERT_TRUE(release.ok()) << release.error().message;
    EXPECT_EQ(release->version, "0.3.0");
    EXPECT_EQ(release->notes, "Faster sync");
    EXPECT_EQ(release->pubDate, "2025-01-02T03:04:05Z");
    EXPECT_EQ(release->url, "https://x.example/linux.tar.gz");
    EXPECT_EQ(release->signature, "linux");
}

TEST(UpdateManifest, NotesArOptional)
{
    // The two optional fields are left out in different ways: notes is null and pub_date is
    // absent. Both must read as no value.
    const auto release = parseUpdateManifest(
        R"({"version": "0.3.0", "notes": null, "platforms": {"linux-x86_64": {"url": "u", "signature": "s"}}})",
        "linux-x86_64");
    ASSERT_TRUE(release.ok());
    EXPECT_FALSE(release->notes.has_value());
    EXPECT_FALSE(release->pubDate.has_value());
}

// One broken manifest with the full error text expected for it; the name becomes the test name.
struct FailureCase {
    const char* name;
    const char* manifest;
    const char* message;
};

class UpdateManifestFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(UpdateManifestFailures, AnswerTheFixedText)
{
    const auto release = parseUpdateManifest(GetParam().manifest, "linux-x86_64");
    ASSERT_FALSE(release.ok());
    // The whole message is compared, so a change of wording in updater_messages.h must be made
    // here too.
    EXPECT_EQ(release.error().message, GetParam().message);
}

// A value of the wrong type counts as not set for the required fields, as in urlNotText, while the
// optional notes get a message of their own. The notesNotText row has an empty platforms object
// and still expects the notes message, so notes must be checked before the platform is looked up.
INSTANTIATE_TEST_SUITE_P(Table, UpdateManifestFailures,
    ::testing::Values(
        FailureCase{"missingUrl", R"({"version":"0.3.0","platforms":{"linux-x86_64":{"signature":"s"}}})",
            "the `url` field was not set on the updater response"},
        FailureCase{"missingSignature", R"({"version":"0.3.0","platforms":{"linux-x86_64":{"url":"u"}}})",
            "the `signature` field was not set on the updater response"},
        FailureCase{"urlNotText", R"({"version":"0.3.0","platforms":{"linux-x86_64":{"url":7,"signature":"s"}}})",
            "the `url` field was not set on the updater response"},
        FailureCase{"otherPlatformOnly", R"({"version":"0.3.0","platforms":{"darwin-aarch64":{"url":"u","signature":"s"}}})",
            "the platform `linux-x86_64` was not found on the response `platforms` object"},
        FailureCase{"noPlatforms", R"({"version":"0.3.0"})", "the `platforms` field was not set on the updater response"},
        FailureCase{"noVersion", R"({"platforms":{}})", "the `version` field was not set on the updater response"},
        FailureCase{"notesNotText", R"({"version":"0.3.0","notes":["a"],"platforms":{}})",
            "invalid updater response: `notes` is not a string"},
        FailureCase{"notJson", "<html>maintenance</html>", "invalid updater response: the body is not JSON"},
        FailureCase{"notAnObject", "[1,2]", "invalid updater response: the body is not a JSON object"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
