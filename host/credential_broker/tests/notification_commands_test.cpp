/*
 * Runs the notification commands through the dispatcher, from window label and JSON arguments to
 * the JSON answer or error text. The fixture joins a file-backed profile store, a credential
 * broker and a vault into one set of host services, and tests look at the profile file and the
 * vault to see what a command really changed. One table crosses session commands with callers and
 * another lists exact error messages. The remaining tests follow longer sequences, a vault that
 * throws and a host without the notification service.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "commands/tests/dispatch_test_support.h"
#include "credential_broker/desktop_notification_authority.h"
#include "credential_broker/tests/fake_credential_vault.h"
#include "notification_profiles/durable_file.h"
#include "notification_profiles/file_notification_profile_store.h"
#include "notification_profiles/tests/profile_test_support.h"

namespace {

using braxo::Json;
using braxo::testing_support::CountingVault;
using braxo::testing_support::DispatchFixture;
using braxo::testing_support::sampleProfile;
using braxo::testing_support::ScratchDirectory;

const std::string kDenied = "credential access denied for this window";

// displayName is an explicit null because that is how an unset name is written back; leaving the
// key out would break the round-trip comparison.
Json sessionJson()
{
    return Json::parse(R"({"version":1,"accessToken":"at","refreshToken":"rt","expiresAt":1767225600,
        "person":{"id":"person-1","displayName":null}})");
}

Json profileJson(const std::string& id)
{
    return braxo::toJson(sampleProfile(id));
}

// The real dispatcher over a profile file in a scratch directory and a counting vault.
class NotificationCommands : public testing::Test {
protected:
    // A derived fixture can pass its own vault. m_vault then still exists but is not connected, so
    // its counters say nothing about that test.
    explicit NotificationCommands(std::shared_ptr<braxo::CredentialVault> vault = nullptr)
    {
        if (!vault)
            vault = m_vault;
        m_store = std::make_shared<braxo::FileNotificationProfileStore>(m_file);
        braxo::HostServices services;
        // The authority and the active-organization source share m_store, so changes a test makes
        // directly on it are seen by the commands.
        services.notifications = std::make_shared<braxo::DesktopNotificationAuthority>(m_store,
            std::make_shared<braxo::CredentialBroker>(vault, std::make_shared<braxo::ProfileStoreActiveOrganization>(m_store)));
        m_fixture = std::make_unique<DispatchFixture>(services);
    }

    void twoOrganizationsWithActive(const std::string& active)
    {
        // An ASSERT in a helper returns from the helper alone, so a failed setup is recorded and
        // the calling test still goes on.
        ASSERT_TRUE(m_store->upsert(sampleProfile("a.ir")).ok());
        ASSERT_TRUE(m_store->upsert(sampleProfile("b.ir")).ok());
        ASSERT_TRUE(m_store->setActiveOrganization(active).ok());
    }

    braxo::Result<Json> call(const std::string& window, const std::string& command, const Json& args)
    {
        return m_fixture->call(window, command, args);
    }

    // m_file is built from m_dir and so must follow it. Destruction runs in reverse, which lets
    // the fixture and the store go before the scratch directory.
    ScratchDirectory m_dir;
    std::filesystem::path m_file = m_dir.path() / "notification-profiles.json";
    std::shared_ptr<CountingVault> m_vault = std::make_shared<CountingVault>();
    std::shared_ptr<braxo::FileNotificationProfileStore> m_store;
    std::unique_ptr<DispatchFixture> m_fixture;
};

struct SessionAccessCase {
    std::string command;
    std::string caller;  // a label, or "main-active" / "main-other"
};

class SessionCommandAccess : public NotificationCommands, public testing::WithParamInterface<SessionAccessCase> {};

TEST_P(SessionCommandAccess, AdmitsTheServiceAndTheMainWindowForItsActiveOrganizationOnly)
{
    twoOrganizationsWithActive("a.ir");
    const auto& [command, caller] = GetParam();
    std::string label = caller;
    // b.ir is the inactive organization and the default for a caller. The service is admitted with
    // it, main-other is refused with it, and main-active alone switches to a.ir.
    std::string organization = "b.ir";
    if (caller == "main-active") {
        label = "main";
        organization = "a.ir";
    } else if (caller == "main-other") {
        label = "main";
    }
    Json args = {{"organizationId", organization}};
    if (command == "write_notification_session")
        args["session"] = sessionJson();

    const auto answer = call(label, command, args);
    // Stated apart from the table, so a caller added there is expected to be refused until it is
    // named here.
    const bool allowed = caller == "main-active" || caller == "notification-service";
    if (allowed) {
        ASSERT_TRUE(answer.ok()) << answer.error().message;
        // Null is the answer for all three commands: the vault is empty, so the read finds no
        // session, and the write and delete have nothing to return.
        EXPECT_TRUE(answer.value().is_null());
    } else {
        ASSERT_FALSE(answer.ok());
        EXPECT_EQ(answer.error().message, kDenied);
        EXPECT_EQ(m_vault->reads + m_vault->writes + m_vault->removes, 0);
    }
}

// Three commands times six callers give 18 cases, so each caller meets each command.
std::vector<SessionAccessCase> sessionCommandsTimesCallers()
{
    std::vector<SessionAccessCase> cases;
    for (const char* command : {"read_notification_session", "write_notification_session", "delete_notification_session_for_logout"})
        for (const char* caller : {"main-active", "main-other", "notification-service", "braxo-call-pip", "braxo-toast", "stranger"})
            cases.push_back({command, caller});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryCaller, SessionCommandAccess, testing::ValuesIn(sessionCommandsTimesCallers()),
    [](const auto& info) {
        // GoogleTest names may not hold hyphens, so main-active on the read command becomes
        // read_notification_session_from_main_active.
        std::string name = info.param.command + "_from_" + info.param.caller;
        for (char& c : name)
            if (c == '-')
                c = '_';
        return name;
    });

struct AnswerCase {
    const char* name;
    std::string window;
    std::string command;
    Json args;
    std::string error;
};

class NotificationCommandAnswers : public NotificationCommands, public testing::WithParamInterface<AnswerCase> {};

TEST_P(NotificationCommandAnswers, AnswerTheExactMessage)
{
    twoOrganizationsWithActive("a.ir");
    // The file exists because the profiles were just stored, so the inner optional has a value.
    // Comparing its bytes later shows that a failed command left the profiles and the active
    // organization alone.
    const std::string before = braxo::readWholeFile(m_file).value().value();
    const auto answer = call(GetParam().window, GetParam().command, GetParam().args);
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error().message, GetParam().error);
    EXPECT_EQ(braxo::readWholeFile(m_file).value().value(), before);
    // Reads are left out of the sum, so this check speaks for changes and not for access.
    EXPECT_EQ(m_vault->writes + m_vault->removes, 0);
}

Json withSession(Json session, const std::string& organization = "a.ir")
{
    return {{"organizationId", organization}, {"session", std::move(session)}};
}

Json sessionWith(const char* key, Json value)
{
    Json session = sessionJson();
    session[key] = std::move(value);
    return session;
}

// A discarded JSON value is the signal to erase the key, since null would be a real value to
// store. The base profile is c.ir, which is not among the two set up beforehand.
Json profileWith(const char* key, Json value)
{
    Json profile = profileJson("c.ir");
    if (value.is_discarded())
        profile.erase(key);
    else
        profile[key] = std::move(value);
    return {{"profile", profile}};
}

// The rows pin the order of checks. Arguments are decoded first, so braxo-toast with an unknown
// session key hears about the key and not about access. The caller is judged next, so braxo-toast
// with an empty token is denied. The content rules come last: version 2 and expiry 0 have the
// right types and fail as an invalid envelope, while an expiry of "soon" already fails in
// decoding.
INSTANTIATE_TEST_SUITE_P(Cases, NotificationCommandAnswers,
    testing::Values(
        AnswerCase{"session_unknown_key_before_the_caller_check", "braxo-toast", "write_notification_session",
            withSession(sessionWith("scope", "all")),
            "invalid arguments for command write_notification_session: key session: unknown field scope"},
        AnswerCase{"session_expiry_wrong_type", "main", "write_notification_session", withSession(sessionWith("expiresAt", "soon")),
            "invalid arguments for command write_notification_session: key session: field expiresAt must be an unsigned 64-bit integer"},
        AnswerCase{"session_expiry_zero", "main", "write_notification_session", withSession(sessionWith("expiresAt", 0)),
            "invalid Session envelope"},
        AnswerCase{"session_version_two", "notification-service", "write_notification_session",
            withSession(sessionWith("version", 2)), "invalid Session envelope"},
        AnswerCase{"refusal_wins_over_a_bad_envelope", "braxo-toast", "write_notification_session",
            withSession(sessionWith("accessToken", "")), kDenied},
        AnswerCase{"main_writing_another_organization", "main", "write_notification_session", withSession(sessionJson(), "b.ir"),
            kDenied},
        AnswerCase{"service_upper_case_id", "notification-service", "read_notification_session", {{"organizationId", "A.ir"}},
            "invalid Organization ID"},
        AnswerCase{"profile_unknown_key", "main", "upsert_notification_profile", profileWith("unread", 1),
            "invalid arguments for command upsert_notification_profile: key profile: unknown field unread"},
        AnswerCase{"profile_missing_title_before_the_caller_check", "notification-service", "upsert_notification_profile",
            profileWith("title", Json(Json::value_t::discarded)),
            "invalid arguments for command upsert_notification_profile: key profile: missing field title"},
        AnswerCase{"profile_upsert_from_service", "notification-service", "upsert_notification_profile",
            Json{{"profile", profileJson("c.ir")}}, "notification profile mutation denied for this window"},
        AnswerCase{"profile_http_origin", "main", "upsert_notification_profile", profileWith("apiOrigin", "http://c.ir"),
            "invalid secure origin: apiOrigin"},
        AnswerCase{"profile_list_from_pip", "braxo-call-pip", "list_notification_profiles", Json::object(),
            "notification profile access denied for this window"},
        AnswerCase{"activate_unknown", "main", "set_active_notification_organization", {{"organizationId", "c.ir"}},
            "Organization profile not found"},
        AnswerCase{"profile_removal_from_service", "notification-service", "delete_notification_profile_for_logout",
            {{"organizationId", "b.ir"}}, "notification profile mutation denied for this window"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NotificationCommands, WithoutAFileProfilesAreEmptyAndNoOrganizationIsActive)
{
    // A missing profile file counts as an empty store, not as a failure.
    EXPECT_EQ(call("notification-service", "list_notification_profiles", Json::object()).value(), Json::array());
    EXPECT_TRUE(call("main", "read_active_notification_organization", Json::object()).value().is_null());
}

TEST_F(NotificationCommands, MainWindowManagesProfilesAndTheActiveOrganization)
{
    ASSERT_TRUE(call("main", "upsert_notification_profile", {{"profile", profileJson("a.ir")}}).ok());
    ASSERT_TRUE(call("main", "set_active_notification_organization", {{"organizationId", "a.ir"}}).ok());
    EXPECT_EQ(call("notification-service", "list_notification_profiles", Json::object()).value(), Json::array({profileJson("a.ir")}));
    EXPECT_EQ(call("notification-service", "read_active_notification_organization", Json::object()).value(), "a.ir");
    // An explicit null organization clears the active one, and reading it back then gives null.
    ASSERT_TRUE(call("main", "set_active_notification_organization", {{"organizationId", nullptr}}).ok());
    EXPECT_TRUE(call("main", "read_active_notification_organization", Json::object()).value().is_null());
}

TEST_F(NotificationCommands, SessionRoundTripsThroughTheCommands)
{
    twoOrganizationsWithActive("a.ir");
    ASSERT_TRUE(call("main", "write_notification_session", withSession(sessionJson())).ok());
    EXPECT_EQ(call("notification-service", "read_notification_session", {{"organizationId", "a.ir"}}).value(), sessionJson());
    // b.ir has a profile but no session, and that reads as null, not as an error.
    EXPECT_TRUE(call("notification-service", "read_notification_session", {{"organizationId", "b.ir"}}).value().is_null());
}

TEST_F(NotificationCommands, RemovingAnOrganizationWithoutProfileDeletesItsSessionThenAnswersNotFound)
{
    twoOrganizationsWithActive("a.ir");
    // Placed straight in the vault because main could not write a session for c.ir, which is not
    // active.
    m_vault->values["organization:c.ir"] = sessionJson().dump();
    const auto answer = call("main", "delete_notification_profile_for_logout", {{"organizationId", "c.ir"}});
    ASSERT_FALSE(answer.ok());
    // The error describes the profile step alone; the session is gone all the same, as the empty
    // vault shows.
    EXPECT_EQ(answer.error().message, "Organization profile not found");
    EXPECT_TRUE(m_vault->values.empty());
}

TEST_F(NotificationCommands, MainWindowRemovesANonActiveOrganizationWithItsSession)
{
    twoOrganizationsWithActive("a.ir");
    m_vault->values["organization:b.ir"] = sessionJson().dump();
    // Main could not delete this session with the plain logout command while a.ir is active, but
    // removing the whole organization is allowed.
    ASSERT_TRUE(call("main", "delete_notification_profile_for_logout", {{"organizationId", "b.ir"}}).ok());
    EXPECT_TRUE(m_vault->values.empty());
    EXPECT_EQ(call("main", "list_notification_profiles", Json::object()).value(), Json::array({profileJson("a.ir")}));
}

// A vault whose every call throws, as a crashed keychain job would.
class ThrowingVault final : public braxo::CredentialVault {
public:
    braxo::Result<std::optional<std::string>> read(const std::string&) override { throw std::runtime_error("keychain"); }
    braxo::Status write(const std::string&, const std::string&) override { throw std::runtime_error("keychain"); }
    braxo::Status remove(const std::string&) override { throw std::runtime_error("keychain"); }
};

class NotificationCommandsOverAFailingTask : public NotificationCommands {
protected:
    // The throwing vault takes the place of the counting one before the services are built, so the
    // broker under the commands does not use m_vault.
    NotificationCommandsOverAFailingTask()
        : NotificationCommands(std::make_shared<ThrowingVault>())
    {
    }
};

// Exceptions from the vault must not escape the dispatcher; they come back as one fixed message
// without the exception's own text.
TEST_F(NotificationCommandsOverAFailingTask, AnswerThatTheBrokerTaskFailed)
{
    for (const char* command : {"read_notification_session", "delete_notification_session_for_logout"}) {
        const auto answer = call("notification-service", command, {{"organizationId", "a.ir"}});
        ASSERT_FALSE(answer.ok());
        EXPECT_EQ(answer.error().message, "credential broker task failed") << command;
    }
    // No profile exists for a.ir, yet the answer is the task failure: the session delete comes
    // first and stops the command before a missing profile can be reported.
    const auto removal = call("main", "delete_notification_profile_for_logout", {{"organizationId", "a.ir"}});
    ASSERT_FALSE(removal.ok());
    EXPECT_EQ(removal.error().message, "credential broker task failed");
}

TEST(NotificationCommandsWithoutTheFacility, AnswerNotAvailable)
{
    // Built without services, so no notification authority is present. The command is still known
    // by name and answers that it is not available.
    DispatchFixture fixture;
    const auto answer = fixture.call("notification-service", "read_notification_session", {{"organizationId", "a.ir"}});
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error().message, "read_notification_session is not available in this build");
}

}  // namespace
