/*
 * Exercises who may read, write or delete a stored session and what text the broker keeps for it.
 * Each fixture builds a broker on an in-memory vault and a settable active organization, so a test
 * arranges those two objects, calls the broker, then inspects the answer and the vault. Tables
 * drive the access rules, the unusable stored texts and the deletion that goes with profile
 * removal; single tests cover the rest.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "credential_broker/credential_broker.h"
#include "credential_broker/tests/fake_credential_vault.h"

namespace {

using braxo::CredentialBroker;
using braxo::Json;
using braxo::SessionEnvelope;
using braxo::testing_support::CountingVault;
using braxo::testing_support::FakeActiveOrganization;

const std::string kDenied = "credential access denied for this window";
const std::string kBadId = "invalid Organization ID";
const std::string kUnavailable = "operating-system credential vault is unavailable";
const std::string kCorrupt = "stored Session envelope is corrupt";

// The envelope passes the content rules as it stands, so a test that wants a refusal for bad
// content has to spoil a field itself.
SessionEnvelope sampleEnvelope()
{
    SessionEnvelope envelope;
    envelope.accessToken = "access";
    envelope.refreshToken = "refresh";
    envelope.expiresAt = 1767225600;
    envelope.person.id = "person-1";
    envelope.person.displayName = "سارا";
    return envelope;
}

class Broker : public testing::Test {
protected:
    // The broker already exists when this body runs, since members are built first. The tests
    // therefore rely on it asking the authority at call time instead of keeping an answer from
    // construction.
    Broker() { m_authority->answer = std::optional<std::string>("a.ir"); }

    // Members are initialized in declaration order, so the vault and the authority must stay above
    // the broker that receives them.
    std::shared_ptr<CountingVault> m_vault = std::make_shared<CountingVault>();
    std::shared_ptr<FakeActiveOrganization> m_authority = std::make_shared<FakeActiveOrganization>();
    CredentialBroker m_broker{m_vault, m_authority};
};

enum class Active { A, None, Failing };

struct RuleCase {
    const char* name;
    std::string label;
    std::string organizationId;
    Active active;
    std::string error;  // empty: allowed
};

class BrokerWindowRules : public Broker, public testing::WithParamInterface<RuleCase> {};

TEST_P(BrokerWindowRules, ApplyToReadWriteAndDeleteAlike)
{
    const auto& param = GetParam();
    if (param.active == Active::None)
        m_authority->answer = std::optional<std::string>();
    if (param.active == Active::Failing)
        m_authority->answer = braxo::Error{"notification profile storage is corrupt"};

    // The vault starts empty, so an allowed read succeeds with no session, and the delete
    // afterwards removes what the write stored.
    const auto read = m_broker.readSession(param.label, param.organizationId);
    const auto written = m_broker.writeSession(param.label, param.organizationId, sampleEnvelope());
    const auto deleted = m_broker.deleteSessionForLogout(param.label, param.organizationId);
    if (param.error.empty()) {
        EXPECT_TRUE(read.ok());
        EXPECT_TRUE(written.ok());
        EXPECT_TRUE(deleted.ok());
    } else {
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error().message, param.error);
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.error().message, param.error);
        ASSERT_FALSE(deleted.ok());
        EXPECT_EQ(deleted.error().message, param.error);
        // A zero total shows the refusal came before the vault was touched; the error text alone
        // would not show that.
        EXPECT_EQ(m_vault->reads + m_vault->writes + m_vault->removes, 0);
    }
}

// The rows fix the order of the checks: label, then organization ID, then active organization. The
// toast label with NOT VALID is still told it is denied, while main with A.ir gets the ID error
// although a.ir is active. A failure to learn the active organization is passed on in its own
// words, not turned into a denial. The service label is not tied to the active organization, so
// b.ir works with a.ir or nothing active.
INSTANTIATE_TEST_SUITE_P(Cases, BrokerWindowRules,
    testing::Values(
        RuleCase{"service_any_organization", "notification-service", "b.ir", Active::A, ""},
        RuleCase{"service_without_active", "notification-service", "b.ir", Active::None, ""},
        RuleCase{"service_upper_case_id", "notification-service", "B.ir", Active::A, kBadId},
        RuleCase{"main_active", "main", "a.ir", Active::A, ""},
        RuleCase{"main_other_organization", "main", "b.ir", Active::A, kDenied},
        RuleCase{"main_without_active", "main", "a.ir", Active::None, kDenied},
        RuleCase{"main_invalid_id_before_active", "main", "A.ir", Active::A, kBadId},
        RuleCase{"main_when_profiles_unreadable", "main", "a.ir", Active::Failing, "notification profile storage is corrupt"},
        RuleCase{"toast", "braxo-toast", "a.ir", Active::A, kDenied},
        RuleCase{"toast_invalid_id_still_denied", "braxo-toast", "NOT VALID", Active::A, kDenied},
        RuleCase{"pip_empty_id", "braxo-call-pip", "", Active::A, kDenied},
        RuleCase{"label_case_matters", "Main", "a.ir", Active::A, kDenied},
        RuleCase{"empty_label", "", "a.ir", Active::A, kDenied}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing session is a success holding an empty optional, which callers must tell apart from a
// failed read.
TEST_F(Broker, ReadingANeverWrittenOrganizationAnswersNone)
{
    const auto read = m_broker.readSession("notification-service", "b.ir");
    ASSERT_TRUE(read.ok());
    EXPECT_FALSE(read.value().has_value());
}

TEST_F(Broker, WritesCompactJsonUnderTheOrganizationKeyAndReadsItBack)
{
    ASSERT_TRUE(m_broker.writeSession("main", "a.ir", sampleEnvelope()).ok());
    // The whole text is compared, so key order, the lack of blanks and the unescaped UTF-8 name
    // are all part of the stored format.
    EXPECT_EQ(m_vault->values.at("organization:a.ir"),
        R"({"version":1,"accessToken":"access","refreshToken":"refresh","expiresAt":1767225600,)"
        R"("person":{"id":"person-1","displayName":"سارا"}})");
    const auto read = m_broker.readSession("notification-service", "a.ir");
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value(), sampleEnvelope());
}

TEST_F(Broker, InvalidEnvelopeIsRefusedAndNothingWritten)
{
    auto envelope = sampleEnvelope();
    // The service label is admitted here, so the zero expiry is the sole reason left for a
    // refusal.
    envelope.expiresAt = 0;
    const auto written = m_broker.writeSession("notification-service", "a.ir", envelope);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().message, "invalid Session envelope");
    EXPECT_EQ(m_vault->writes, 0);
}

// Both faults are present: main asks for b.ir while a.ir is active, and the access token is empty.
// Getting the denial shows that access is decided before the envelope is judged.
TEST_F(Broker, RefusedWindowWinsOverABadEnvelope)
{
    auto envelope = sampleEnvelope();
    envelope.accessToken.clear();
    const auto written = m_broker.writeSession("main", "b.ir", envelope);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().message, kDenied);
}

struct StoredCase {
    const char* name;
    std::string stored;
};

class BrokerStoredText : public Broker, public testing::WithParamInterface<StoredCase> {};

TEST_P(BrokerStoredText, BadStoredTextReadsAsCorruptAndStays)
{
    // The text goes straight into the map because the broker would not write such a value itself.
    m_vault->values["organization:a.ir"] = GetParam().stored;
    const auto read = m_broker.readSession("notification-service", "a.ir");
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().message, kCorrupt);
    // Reading must not delete or repair the entry; a later write replaces it without needing the
    // old text to be valid.
    EXPECT_EQ(m_vault->values.at("organization:a.ir"), GetParam().stored);
    ASSERT_TRUE(m_broker.writeSession("notification-service", "a.ir", sampleEnvelope()).ok());
    EXPECT_TRUE(m_broker.readSession("notification-service", "a.ir").ok());
}

// The rows fail at different stages, from text that is not JSON through a wrong set of fields to a
// well-formed record with expiresAt 0, yet the reader gets one message for all of them.
INSTANTIATE_TEST_SUITE_P(Cases, BrokerStoredText,
    testing::Values(
        StoredCase{"extra_field",
            R"({"version":1,"accessToken":"a","refreshToken":"r","expiresAt":1,"person":{"id":"p","displayName":null},"x":1})"},
        StoredCase{"not_json", "access-token-only"},
        StoredCase{"missing_person", R"({"version":1,"accessToken":"a","refreshToken":"r","expiresAt":1})"},
        StoredCase{"fails_the_rules",
            R"({"version":1,"accessToken":"a","refreshToken":"r","expiresAt":0,"person":{"id":"p","displayName":null}})"},
        StoredCase{"wrong_version",
            R"({"version":3,"accessToken":"a","refreshToken":"r","expiresAt":1,"person":{"id":"p"}})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Broker, VaultFailureIsReportedForEveryOperation)
{
    m_vault->failing = true;
    EXPECT_EQ(m_broker.readSession("main", "a.ir").error().message, kUnavailable);
    EXPECT_EQ(m_broker.writeSession("main", "a.ir", sampleEnvelope()).error().message, kUnavailable);
    EXPECT_EQ(m_broker.deleteSessionForLogout("main", "a.ir").error().message, kUnavailable);
    // Profile removal is tried with b.ir although a.ir is active, since this call is not bound to
    // the active organization.
    EXPECT_EQ(m_broker.deleteSessionForProfileRemoval("main", "b.ir").error().message, kUnavailable);
}

TEST_F(Broker, DeletingASessionThatIsNotThereSucceeds)
{
    EXPECT_TRUE(m_broker.deleteSessionForLogout("notification-service", "never.ir").ok());
}

struct RemovalCase {
    const char* name;
    std::string label;
    std::string organizationId;
    std::string error;
};

class BrokerProfileRemoval : public Broker, public testing::WithParamInterface<RemovalCase> {};

TEST_P(BrokerProfileRemoval, AdmitsMainAndServiceForAnyValidOrganization)
{
    // The stored x is no envelope, so a successful removal also shows that the session is deleted
    // without being parsed.
    m_vault->values["organization:" + GetParam().organizationId] = "x";
    const auto deleted = m_broker.deleteSessionForProfileRemoval(GetParam().label, GetParam().organizationId);
    if (GetParam().error.empty()) {
        EXPECT_TRUE(deleted.ok());
        EXPECT_TRUE(m_vault->values.empty());
    } else {
        ASSERT_FALSE(deleted.ok());
        EXPECT_EQ(deleted.error().message, GetParam().error);
        EXPECT_EQ(m_vault->values.size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokerProfileRemoval,
    testing::Values(
        RemovalCase{"main_non_active", "main", "b.ir", ""},
        RemovalCase{"service", "notification-service", "b.ir", ""},
        RemovalCase{"toast", "braxo-toast", "b.ir", kDenied},
        RemovalCase{"pip_invalid_id", "braxo-call-pip", "B", kDenied},
        RemovalCase{"main_invalid_id", "main", "B.ir", kBadId}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
