#include "platform/QtKeychainKeyring.h"

#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace {

const QString kService = QStringLiteral("Zelvano");

// Runs a job to its end: true when it found or stored something, false when nothing
// is stored under the key. Any other end means the keyring cannot be used.
bool run(QKeychain::Job& job, int timeoutMs) {
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    if (!finished) {
        job.setAutoDelete(true);
        throw KeyringUnavailable(QStringLiteral("связка ключей не ответила за %1 с").arg(timeoutMs / 1000));
    }
    switch (job.error()) {
        case QKeychain::NoError:
            return true;
        case QKeychain::EntryNotFound:
            return false;
        case QKeychain::AccessDeniedByUser:
        case QKeychain::AccessDenied:
            throw KeyringUnavailable(QStringLiteral("доступ к связке ключей запрещён (%1)").arg(job.errorString()));
        default:
            throw KeyringUnavailable(QStringLiteral("связка ключей недоступна (%1)").arg(job.errorString()));
    }
}

// A job of the service's for one key, deleted with this unless a wait gave up on it:
// then it deletes itself when it ends.
template <typename Job>
class OwnedJob {
public:
    explicit OwnedJob(const QString& key) : job_(new Job(kService)) {
        job_->setAutoDelete(false);
        job_->setKey(key);
    }
    ~OwnedJob() {
        if (!job_->autoDelete()) delete job_;
    }
    OwnedJob(const OwnedJob&) = delete;
    OwnedJob& operator=(const OwnedJob&) = delete;

    Job& operator*() const { return *job_; }
    Job* operator->() const { return job_; }

private:
    Job* job_;
};

}  // namespace

QtKeychainKeyring::QtKeychainKeyring(int timeoutMs) : timeoutMs_(timeoutMs) {}

std::optional<QString> QtKeychainKeyring::Read(const QString& key) {
    const OwnedJob<QKeychain::ReadPasswordJob> job(key);
    if (!run(*job, timeoutMs_)) return std::nullopt;
    return job->textData();
}

void QtKeychainKeyring::Write(const QString& key, const QString& value) {
    const OwnedJob<QKeychain::WritePasswordJob> job(key);
    job->setTextData(value);
    run(*job, timeoutMs_);
}

void QtKeychainKeyring::Remove(const QString& key) {
    const OwnedJob<QKeychain::DeletePasswordJob> job(key);
    run(*job, timeoutMs_);
}
