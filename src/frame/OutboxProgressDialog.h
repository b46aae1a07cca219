// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dispatch/Outbox.h"

#include <QDialog>
#include <QList>
#include <QString>

class Dialogs;
class OutboxOutcomeModel;
class OutboxRun;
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
// The labels and the list are brought up to date at most every 50 ms, from what the
// run told meanwhile, so that a long list never holds up a repaint.
class OutboxProgressDialog : public QDialog {
    Q_OBJECT

public:
    OutboxProgressDialog(OutboxRun& run, Dialogs& dialogs, QWidget* parent);
    ~OutboxProgressDialog() override;

    // Lists the rows in these states, as the outbox holds them now.
    void list(const QList<OutboxState>& states);
    // Starts the run (raises what OutboxRun::start raises).
    void start();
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
    // Lists again the states last listed, and the queued rows.
    void relist();
    void drain();
    void finish(const OutboxCounts& counts, const QString& failure);
    void showCounts();
    void showEnd(bool ended);
    void retryClick();
    void resendClick();
    void discardClick();

    OutboxRun& run_;
    Dialogs& dialogs_;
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
    bool sendingRefused_ = false;
    QString unlogged_;
};
