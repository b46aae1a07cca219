// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/keyring/QtKeychainKeyring.h"

#include "platform/keyring/KeyringWait.h"

#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace {

const QString kService = QStringLiteral("Zelvano");

// How a wait for the keyring ended.
enum class WaitEnd { Answered, TimedOut, Stopped };

// Shows the wait while it lasts, once it has lasted the moment.
class ShownWait {
public:
    ShownWait(KeyringWait* wait, QEventLoop& loop, WaitEnd& end) : wait_(wait) {
        if (!wait_) return;
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, &loop, [this, &loop, &end] {
            shown_ = true;
            wait_->Begin([&loop, &end] {
                end = WaitEnd::Stopped;
                loop.quit();
            });
        });
        timer_.start(QtKeychainKeyring::kWaitShownAfterMs);
    }
    ~ShownWait() {
        if (shown_) wait_->End();
    }
    ShownWait(const ShownWait&) = delete;
    ShownWait& operator=(const ShownWait&) = delete;

private:
    KeyringWait* wait_;
    QTimer timer_;
    bool shown_ = false;
};

// Runs a job to its end: true when it found or stored something, false when nothing
// is stored under the key. Any other end means the keyring cannot be used; the
// problem's text says so in the user's words, its details carry the service's own.
bool run(QKeychain::Job& job, KeyringWait* wait, int timeoutMs) {
    QEventLoop loop;
    WaitEnd end = WaitEnd::TimedOut;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        end = WaitEnd::Answered;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    {
        const ShownWait shown(wait, loop, end);
        job.start();
        loop.exec();
    }
    if (end != WaitEnd::Answered) {
        job.setAutoDelete(true);
        if (end == WaitEnd::Stopped)
            throw KeyringUnavailable({QStringLiteral("ожидание связки ключей рабочего стола прервано"), QString()});
        throw KeyringUnavailable(
            {QStringLiteral("связка ключей рабочего стола не ответила за %1 с").arg(timeoutMs / 1000), QString()});
    }
    switch (job.error()) {
        case QKeychain::NoError:
            return true;
        case QKeychain::EntryNotFound:
            return false;
        case QKeychain::AccessDeniedByUser:
        case QKeychain::AccessDenied:
            throw KeyringUnavailable(
                {QStringLiteral("связка ключей рабочего стола не дала доступа"), job.errorString()});
        default:
            throw KeyringUnavailable({QStringLiteral("связка ключей рабочего стола недоступна"), job.errorString()});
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

QtKeychainKeyring::QtKeychainKeyring(KeyringWait* wait, int timeoutMs) : wait_(wait), timeoutMs_(timeoutMs) {}

std::optional<QString> QtKeychainKeyring::Read(const QString& key) {
    const OwnedJob<QKeychain::ReadPasswordJob> job(key);
    if (!run(*job, wait_, timeoutMs_)) return std::nullopt;
    return job->textData();
}

void QtKeychainKeyring::Write(const QString& key, const QString& value) {
    const OwnedJob<QKeychain::WritePasswordJob> job(key);
    job->setTextData(value);
    run(*job, wait_, timeoutMs_);
}

void QtKeychainKeyring::Remove(const QString& key) {
    const OwnedJob<QKeychain::DeletePasswordJob> job(key);
    run(*job, wait_, timeoutMs_);
}
