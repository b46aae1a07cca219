// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dispatch/Outbox.h"
#include "frame/OutboxRun.h"
#include "platform/EventGuard.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <optional>
#include <tuple>

class Dialogs;
class OutboxOutcomeModel;
class QLabel;
class QListView;
class QProgressBar;
class QPushButton;
class QTimer;

// The progress of a send to several recipients, modal to the main window: "Отправлено
// K из N", the recipient being posted to, and each recipient's outcome as it comes.
// Esc, the close box and "Остановить" stop the run; once it has ended, "Повторить
// неотправленные" puts the failed ones back and sends what is queued, "Отправить ещё
// раз" (asked first) the ones whose fate is unknown, "Удалить из очереди" deletes the
// rows not sent (asking again for the unknown ones), and "Закрыть" closes.
//
// The labels and the list are brought up to date every 50 ms, from what the run told
// meanwhile, a few thousand rows at a time, so that a long list never holds up a
// repaint: the rows are read from the outbox on the run's thread.
class OutboxProgressDialog : public QDialog {
    Q_OBJECT

public:
    // Its buttons' handlers run under the guard.
    OutboxProgressDialog(OutboxRun& run, Dialogs& dialogs, EventGuard guard, QWidget* parent);
    ~OutboxProgressDialog() override;

    // Lists the rows in these states, as the outbox holds them now, and then, when
    // `send` says so, sends the queued ones (raises what OutboxRun::start raises).
    void begin(const QList<OutboxState>& listed, bool send);
    // Leaves out the buttons that send: the window refuses to send (a refused product file).
    void refuseSending();

    const OutboxOutcomeModel& outcomes() const { return *model_; }

signals:
    // A run has ended: the rows by state; the reason the sent log could not be written,
    // or nothing.
    void runFinished(const OutboxCounts& counts, const QString& unlogged);

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Lists again the states last listed, and the queued rows, and sends.
    void sendAgain();
    void drain();
    void finish(const OutboxCounts& counts, const QString& failure, bool sent);
    // Once the last of what the run told is in the list.
    void complete();
    void showCounts();
    void showEnd(bool ended);
    void retryClick();
    void resendClick();
    void discardClick();

    OutboxRun& run_;
    Dialogs& dialogs_;
    EventGuard guard_;
    OutboxOutcomeModel* model_;
    QTimer* drainTimer_;
    QLabel* lbCount_;
    QProgressBar* pbDone_;
    QLabel* lbCurrent_;
    QListView* lvOutcomes_;
    QPushButton* bStop_;
    QPushButton* bRetry_;
    QPushButton* bResend_;
    QPushButton* bDiscard_;
    QPushButton* bClose_;
    QList<OutboxState> listed_;
    // What the run told and the list has still to take in, oldest first.
    QList<OutboxRunEvent> pending_;
    qsizetype pendingAt_ = 0;
    // How the run ended, once it has: counts, failure, whether it sent.
    std::optional<std::tuple<OutboxCounts, QString, bool>> ended_;
    bool sendingRefused_ = false;
    QString unlogged_;
};
