/*
 * Tests how the keychain service name and the account key are formed from an application
 * identifier and an organization ID.
 */
#include <gtest/gtest.h>

#include <string>

#include "credential_broker/keychain_service_name.h"

namespace {

struct ServiceCase {
    const char* name;
    std::string identifier;
    std::string service;  // empty: refused
};

class KeychainServiceName : public testing::TestWithParam<ServiceCase> {};

TEST_P(KeychainServiceName, IsBuiltOnlyFromAPlainIdentifier)
{
    const auto service = braxo::notificationSessionServiceName(GetParam().identifier);
    if (GetParam().service.empty()) {
        ASSERT_FALSE(service.ok());
        EXPECT_EQ(service.error().message, "invalid desktop application identifier");
    } else {
        ASSERT_TRUE(service.ok());
        EXPECT_EQ(service.value(), GetParam().service);
    }
}

// The length limit applies to the identifier before the suffix: 255 bytes pass and give a 277-byte
// name, while 256 are refused. Surrounding blanks are refused, not trimmed.
INSTANTIATE_TEST_SUITE_P(Cases, KeychainServiceName,
    testing::Values(
        ServiceCase{"product", "com.braxo.desk", "com.braxo.desk.notification-sessions"},
        ServiceCase{"underscore_and_dash", "A_b-9", "A_b-9.notification-sessions"},
        ServiceCase{"255_bytes", std::string(255, 'a'), std::string(255, 'a') + ".notification-sessions"},
        ServiceCase{"256_bytes", std::string(256, 'a'), ""},
        ServiceCase{"empty", "", ""},
        ServiceCase{"surrounding_blank", " com.braxo.desk", ""},
        ServiceCase{"slash", "com/braxo", ""},
        ServiceCase{"non_ascii", "com.br\xC3\xA4xo", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeychainAccount, IsTheOrganizationWithItsPrefix)
{
    // Stored sessions are found by this key, so changing the prefix would leave existing entries
    // unreachable.
    EXPECT_EQ(braxo::notificationSessionKey("alborz.ir"), "organization:alborz.ir");
}

}  // namespace
