// Runs only inside scripts/test-keychain, which provides a private session bus with an unlocked
// test keyring and sets BRAXO_PRIVATE_TEST_KEYRING=1; anywhere else it would reach the user's
// real keychain, so it skips.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/keychain/keyring_credential_vault.h"

namespace {

// Only the exact value "1" counts. An unset variable comes back as a null pointer, which is tested
// before a std::string is built from it.
bool privateKeyringAvailable()
{
    const char* flag = std::getenv("BRAXO_PRIVATE_TEST_KEYRING");
    return flag && std::string(flag) == "1";
}

TEST(KeyringVault, ConcurrentCallersEachGetTheirOwnAnswer)
{
    if (!privateKeyringAvailable())
        GTEST_SKIP() << "needs the private test keyring of scripts/test-keychain";
    braxo::KeyringCredentialVault vault("com.braxo.desk.keyring-test");
    constexpr int kThreads = 6;
    // One slot per thread, sized up front: each thread appends only to its own string, so no lock
    // is needed and no element moves.
    std::vector<std::string> problems(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The index is captured by value because the loop changes it; the rest is captured by
        // reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            // Keys and values carry the thread number, so an answer delivered to the wrong caller
            // shows as a mismatch: thread 2 in round 1 must read back "secret-2-1".
            const std::string key = "organization:t" + std::to_string(t) + ".localhost";
            for (int round = 0; round < 3; ++round) {
                const std::string value = "secret-" + std::to_string(t) + "-" + std::to_string(round);
                if (!vault.write(key, value).ok())
                    problems[t] += "write failed; ";
                const auto read = vault.read(key);
                if (!read.ok() || read.value() != value)
                    problems[t] += "read back wrong; ";
                if (!vault.remove(key).ok())
                    problems[t] += "remove failed; ";
                // A missing item must read as a success without a value, not as an error.
                const auto gone = vault.read(key);
                if (!gone.ok() || gone.value().has_value())
                    problems[t] += "still there; ";
                // The item is already gone here, and deleting it again must still succeed.
                if (!vault.remove(key).ok())
                    problems[t] += "removing a missing item failed; ";
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(problems, std::vector<std::string>(kThreads));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);  // the vault's keychain thread needs the application object
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
