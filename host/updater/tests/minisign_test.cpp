#include <gtest/gtest.h>

#include "platform/process/testing/scratch_folder.h"
#include "updater/minisign.h"
#include "updater/tests/minisign_test_key.h"

namespace {

using braxo::MinisignPublicKey;
using braxo::MinisignSignature;
using braxo::verifyMinisign;
using braxo::testing_support::MinisignTestKey;
using braxo::testing_support::ScratchFolder;
using braxo::testing_support::toBase64;
using braxo::testing_support::writeText;

class Minisign : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_key = new MinisignTestKey();
        s_otherKey = new MinisignTestKey();
    }
    static void TearDownTestSuite()
    {
        delete s_key;
        delete s_otherKey;
    }

    void SetUp() override { writeText(m_archive, "the application, version 0.3.0\n"); }

    static braxo::Status verify(const MinisignTestKey& key, const std::string& signatureText, const std::filesystem::path& file)
    {
        const auto publicKey = MinisignPublicKey::parse(key.publicKeySetting());
        const auto signature = MinisignSignature::parse(signatureText);
        if (!publicKey)
            return publicKey.error();
        if (!signature)
            return signature.error();
        return verifyMinisign(publicKey.value(), signature.value(), file);
    }

    static MinisignTestKey* s_key;
    static MinisignTestKey* s_otherKey;
    ScratchFolder m_folder;
    std::filesystem::path m_archive = m_folder / "update.tar.gz";
};

MinisignTestKey* Minisign::s_key = nullptr;
MinisignTestKey* Minisign::s_otherKey = nullptr;

TEST_F(Minisign, PrehashedAndLegacySignaturesVerify)
{
    for (const bool legacy : {false, true}) {
        const std::string signature = s_key->sign(m_archive, legacy);
        EXPECT_TRUE(verify(*s_key, signature, m_archive).ok()) << "legacy " << legacy;
        EXPECT_TRUE(verify(*s_key, toBase64(signature), m_archive).ok()) << "base64 form, legacy " << legacy;
    }
}

TEST_F(Minisign, ChangedFileIsRefused)
{
    for (const bool legacy : {false, true}) {
        const std::string signature = s_key->sign(m_archive, legacy);
        writeText(m_archive, "the application, version 0.3.0 with a surprise\n");
        const auto verified = verify(*s_key, signature, m_archive);
        ASSERT_FALSE(verified.ok());
        EXPECT_EQ(verified.error().message, "the signature does not match the archive");
        SetUp();
    }
}

TEST_F(Minisign, SignatureOfAnotherKeyIsRefused)
{
    const auto verified = verify(*s_key, s_otherKey->sign(m_archive), m_archive);
    ASSERT_FALSE(verified.ok());
    EXPECT_EQ(verified.error().message, "the archive was signed with another key");
}

TEST_F(Minisign, ChangedTrustedCommentIsRefused)
{
    std::string signature = s_key->sign(m_archive, false, "timestamp:1700000000");
    signature.replace(signature.find("timestamp:1700000000"), 20, "timestamp:1800000000");
    const auto verified = verify(*s_key, signature, m_archive);
    ASSERT_FALSE(verified.ok());
    EXPECT_EQ(verified.error().message, "the trusted comment signature does not match");
}

TEST_F(Minisign, PublicKeyIsReadInEachForm)
{
    const std::string file = s_key->publicKeyFile();
    const std::string keyLine = file.substr(file.find('\n') + 1, 56);
    const auto fromSetting = MinisignPublicKey::parse(s_key->publicKeySetting());
    ASSERT_TRUE(fromSetting.ok());
    EXPECT_EQ(s_key->publicKeySetting().size(), 152u);
    for (const std::string& form : {file, keyLine}) {
        const auto parsed = MinisignPublicKey::parse(form);
        ASSERT_TRUE(parsed.ok()) << form;
        EXPECT_EQ(parsed->key, fromSetting->key);
        EXPECT_EQ(parsed->keyId, fromSetting->keyId);
    }
}

struct MalformedCase {
    const char* name;
    const char* text;
};

class MinisignMalformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MinisignMalformed, KeyIsRefused)
{
    const auto parsed = MinisignPublicKey::parse(GetParam().text);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error().message, "not a minisign Ed25519 public key");
}

TEST_P(MinisignMalformed, SignatureIsRefused)
{
    const auto parsed = MinisignSignature::parse(GetParam().text);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error().message, "the signature is not a minisign signature");
}

INSTANTIATE_TEST_SUITE_P(Table, MinisignMalformed,
    ::testing::Values(MalformedCase{"empty", ""}, MalformedCase{"notBase64", "%%%"},
        MalformedCase{"shortBase64", "RWQ="},
        MalformedCase{"truncatedFile", "untrusted comment: x\nRWTln5AzKcSS"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
