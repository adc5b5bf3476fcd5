#include "platform/keychain/keyring_credential_vault.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>

#include <qt6keychain/keychain.h>

#include "common/quit_signal.h"

namespace braxo {

namespace {

// Longer than the secret service's own D-Bus timeout (25 s), so its answer normally comes first.
constexpr std::chrono::seconds kKeychainTimeout{30};

struct JobOutcome {
    QKeychain::Error error = QKeychain::OtherError;
    QByteArray data;
};

}  // namespace

// The one thread all keychain jobs run on, started on first use (the application object exists by then).
class KeyringCredentialVault::KeychainThread final {
public:
    ~KeychainThread()
    {
        if (!m_thread)
            return;
        m_thread->quit();
        if (!m_thread->wait(5000)) {
            // A job still waits on the keychain (an unanswered prompt): the thread is left to the
            // process exit rather than destroyed while it runs.
            (void)m_context.release();
            (void)m_thread.release();
            return;
        }
        m_context.reset();
        m_thread.reset();
    }

    // Creates a job with `makeJob` on the keychain thread, starts it and waits for its outcome:
    // at most kKeychainTimeout, and no longer once the application quits (an unanswered unlock
    // prompt or a stuck secret service then counts as an unavailable keychain). `makeJob` owns
    // what it captures: it may run after the caller has given up.
    JobOutcome run(std::function<QKeychain::Job*()> makeJob)
    {
        if (!ensureStarted())
            return {};
        auto answered = std::make_shared<std::promise<JobOutcome>>();
        auto outcome = answered->get_future();
        const bool queued = QMetaObject::invokeMethod(
            m_context.get(),
            [makeJob = std::move(makeJob), answered] {
                if (quitAnnounced()) {
                    answered->set_value({});
                    return;
                }
                QKeychain::Job* job = makeJob();
                job->setAutoDelete(false);
                job->setInsecureFallback(false);
                QObject::connect(job, &QKeychain::Job::finished, job, [answered, job] {
                    JobOutcome result{job->error(), {}};
                    if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(job))
                        result.data = read->binaryData();
                    job->deleteLater();
                    answered->set_value(std::move(result));
                });
                job->start();
            },
            Qt::QueuedConnection);
        if (!queued || !waitUnlessQuitting(outcome, kKeychainTimeout))
            return {};
        return outcome.get();
    }

private:
    bool ensureStarted()
    {
        std::call_once(m_startOnce, [this] {
            if (!QCoreApplication::instance())
                return;
            m_thread = std::make_unique<QThread>();
            m_thread->setObjectName(QStringLiteral("keychain"));
            m_context = std::make_unique<QObject>();
            m_context->moveToThread(m_thread.get());
            m_thread->start();
        });
        return m_context != nullptr;
    }

    std::once_flag m_startOnce;
    std::unique_ptr<QThread> m_thread;
    std::unique_ptr<QObject> m_context;
};

KeyringCredentialVault::KeyringCredentialVault(std::string serviceName)
    : m_serviceName(std::move(serviceName))
    , m_thread(std::make_unique<KeychainThread>())
{
}

KeyringCredentialVault::~KeyringCredentialVault() = default;

Result<std::optional<std::string>> KeyringCredentialVault::read(const std::string& key)
{
    const auto outcome = m_thread->run([service = m_serviceName, key] {
        auto* job = new QKeychain::ReadPasswordJob(QString::fromStdString(service));
        job->setKey(QString::fromStdString(key));
        return job;
    });
    if (outcome.error == QKeychain::EntryNotFound)
        return std::optional<std::string>();
    if (outcome.error != QKeychain::NoError)
        return credentialVaultUnavailable();
    return std::optional<std::string>(outcome.data.toStdString());
}

Status KeyringCredentialVault::write(const std::string& key, const std::string& value)
{
    const auto outcome = m_thread->run([service = m_serviceName, key, value] {
        auto* job = new QKeychain::WritePasswordJob(QString::fromStdString(service));
        job->setKey(QString::fromStdString(key));
        job->setTextData(QString::fromStdString(value));
        return job;
    });
    if (outcome.error != QKeychain::NoError)
        return credentialVaultUnavailable();
    return ok();
}

Status KeyringCredentialVault::remove(const std::string& key)
{
    const auto outcome = m_thread->run([service = m_serviceName, key] {
        auto* job = new QKeychain::DeletePasswordJob(QString::fromStdString(service));
        job->setKey(QString::fromStdString(key));
        return job;
    });
    if (outcome.error != QKeychain::NoError && outcome.error != QKeychain::EntryNotFound)
        return credentialVaultUnavailable();
    return ok();
}

}  // namespace braxo
