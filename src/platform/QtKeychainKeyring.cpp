#include "platform/QtKeychainKeyring.h"

#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace {

const QString kService = QStringLiteral("Zelvano");

// Runs a job to its end. A job that outlives the wait deletes itself when it ends.
// Everything but "nothing stored there" means the keyring cannot be used.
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

// A job belongs to the wait that started it, unless the wait gives up on it.
template <typename Job>
Job* newJob(const QString& key) {
    auto* job = new Job(kService);
    job->setAutoDelete(false);
    job->setKey(key);
    return job;
}

template <typename Job>
struct JobHolder {
    Job* job;
    ~JobHolder() {
        if (!job->autoDelete()) delete job;
    }
};

}  // namespace

QtKeychainKeyring::QtKeychainKeyring(int timeoutMs) : timeoutMs_(timeoutMs) {}

std::optional<QString> QtKeychainKeyring::Read(const QString& key) {
    JobHolder<QKeychain::ReadPasswordJob> holder{newJob<QKeychain::ReadPasswordJob>(key)};
    if (!run(*holder.job, timeoutMs_)) return std::nullopt;
    return holder.job->textData();
}

void QtKeychainKeyring::Write(const QString& key, const QString& value) {
    JobHolder<QKeychain::WritePasswordJob> holder{newJob<QKeychain::WritePasswordJob>(key)};
    holder.job->setTextData(value);
    run(*holder.job, timeoutMs_);
}

void QtKeychainKeyring::Remove(const QString& key) {
    JobHolder<QKeychain::DeletePasswordJob> holder{newJob<QKeychain::DeletePasswordJob>(key)};
    run(*holder.job, timeoutMs_);
}
