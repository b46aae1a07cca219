// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame/OutboxProgressDialog.h"

#include "frame/OutboxOutcomeModel.h"
#include "frame/OutboxRun.h"
#include "platform/Dialogs.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kDrainMs = 50;
// Rows read from the outbox into the list at once.
constexpr int kListBatch = 2000;

QPushButton* button(QWidget* parent, const QString& caption, const char* name) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

QString who(const OutboxRow& row) {
    return row.name == row.number ? row.number : QStringLiteral("%1 (%2)").arg(row.name, row.number);
}

}  // namespace

OutboxProgressDialog::OutboxProgressDialog(OutboxRun& run, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      run_(run),
      dialogs_(dialogs),
      model_(new OutboxOutcomeModel(this)),
      drainTimer_(new QTimer(this)) {
    setObjectName(QStringLiteral("OutboxProgress"));
    setWindowTitle(QStringLiteral("Отправка сообщения"));
    setWindowModality(Qt::WindowModal);
    resize(460, 340);

    lbCount_ = new QLabel(this);
    lbCount_->setObjectName(QStringLiteral("lbCount"));
    pbDone_ = new QProgressBar(this);
    pbDone_->setObjectName(QStringLiteral("pbDone"));
    pbDone_->setTextVisible(false);
    lbCurrent_ = new QLabel(this);
    lbCurrent_->setObjectName(QStringLiteral("lbCurrent"));
    lbCurrent_->setTextFormat(Qt::PlainText);
    lvOutcomes_ = new QListView(this);
    lvOutcomes_->setObjectName(QStringLiteral("lvOutcomes"));
    lvOutcomes_->setAccessibleName(QStringLiteral("Адресаты"));
    lvOutcomes_->setModel(model_);
    // Every line is one text line: the view need not measure each of a long list.
    lvOutcomes_->setUniformItemSizes(true);
    lvOutcomes_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvOutcomes_->setSelectionMode(QAbstractItemView::NoSelection);
    lvOutcomes_->setTextElideMode(Qt::ElideRight);

    bStop_ = button(this, QStringLiteral("Остановить"), "bStop");
    bRetry_ = button(this, QStringLiteral("Повторить неотправленные"), "bRetry");
    bResend_ = button(this, QStringLiteral("Отправить ещё раз"), "bResend");
    bResend_->setToolTip(QStringLiteral("Отправить ещё раз сообщения, о которых неизвестно, дошли ли они"));
    bDiscard_ = button(this, QStringLiteral("Удалить из очереди"), "bDiscard");
    bClose_ = button(this, QStringLiteral("Закрыть"), "bClose");

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bRetry_);
    buttons->addWidget(bResend_);
    buttons->addWidget(bDiscard_);
    buttons->addStretch();
    buttons->addWidget(bStop_);
    buttons->addWidget(bClose_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbCount_);
    layout->addWidget(pbDone_);
    layout->addWidget(lbCurrent_);
    layout->addWidget(lvOutcomes_, 1);
    layout->addLayout(buttons);

    connect(bStop_, &QPushButton::clicked, this, &OutboxProgressDialog::reject);
    connect(bClose_, &QPushButton::clicked, this, &QDialog::accept);
    connect(bRetry_, &QPushButton::clicked, this, &OutboxProgressDialog::retryClick);
    connect(bResend_, &QPushButton::clicked, this, &OutboxProgressDialog::resendClick);
    connect(bDiscard_, &QPushButton::clicked, this, &OutboxProgressDialog::discardClick);
    connect(&run_, &OutboxRun::finished, this, &OutboxProgressDialog::finish);
    drainTimer_->setInterval(kDrainMs);
    connect(drainTimer_, &QTimer::timeout, this, &OutboxProgressDialog::drain);
    showEnd(true);
}

OutboxProgressDialog::~OutboxProgressDialog() = default;

void OutboxProgressDialog::relist() {
    QList<OutboxState> states = listed_;
    if (!states.contains(OutboxState::Queued)) states.append(OutboxState::Queued);
    list(states);
}

void OutboxProgressDialog::list(const QList<OutboxState>& states) {
    listed_ = states;
    model_->clear();
    QList<OutboxRow> batch;
    batch.reserve(kListBatch);
    run_.forEach(states, [&](const OutboxRow& row) {
        batch.append(row);
        if (batch.size() == kListBatch) {
            model_->apply(batch);
            batch.clear();
        }
        return true;
    });
    model_->apply(batch);
    lbCurrent_->clear();
    showCounts();
}

void OutboxProgressDialog::start() {
    run_.start();
    unlogged_.clear();
    lbCurrent_->setText(QStringLiteral("Отправка…"));
    showEnd(false);
    drainTimer_->start();
}

void OutboxProgressDialog::refuseSending() {
    sendingRefused_ = true;
    showEnd(!run_.running());
}

void OutboxProgressDialog::drain() {
    const QList<OutboxRunEvent> events = run_.takeEvents();
    if (events.isEmpty()) return;
    QList<OutboxRow> rows;
    rows.reserve(events.size());
    const OutboxRow* current = nullptr;
    for (const OutboxRunEvent& event : events) {
        if (event.kind == OutboxRunEvent::Kind::LogFailed) {
            if (unlogged_.isEmpty()) unlogged_ = event.reason;
            continue;
        }
        rows.append(event.row);
        if (event.kind == OutboxRunEvent::Kind::Posting) current = &event.row;
    }
    model_->apply(rows);
    if (current && run_.running() && !run_.stopAsked()) lbCurrent_->setText(QStringLiteral("Отправляется: ") + who(*current));
    showCounts();
}

void OutboxProgressDialog::showCounts() {
    const int total = model_->rowCount();
    const int sent = model_->count(OutboxState::Sent);
    const int done = sent + model_->count(OutboxState::Failed) + model_->count(OutboxState::Uncertain);
    lbCount_->setText(QStringLiteral("Отправлено %1 из %2").arg(sent).arg(total));
    pbDone_->setRange(0, std::max(total, 1));
    pbDone_->setValue(done);
}

// The buttons of a run under way, or of one ended (or of rows only listed).
void OutboxProgressDialog::showEnd(bool ended) {
    bStop_->setVisible(!ended);
    bStop_->setEnabled(!ended);
    for (QPushButton* b : {bRetry_, bResend_}) b->setVisible(ended && !sendingRefused_);
    for (QPushButton* b : {bDiscard_, bClose_}) b->setVisible(ended);
    if (!ended) return;
    const int queued = model_->count(OutboxState::Queued);
    const int failed = model_->count(OutboxState::Failed);
    const int uncertain = model_->count(OutboxState::Uncertain);
    bRetry_->setEnabled(queued + failed > 0);
    bResend_->setEnabled(uncertain > 0);
    bDiscard_->setEnabled(queued + failed + uncertain > 0);
    bClose_->setDefault(true);
    bClose_->setFocus();
}

void OutboxProgressDialog::finish(const OutboxCounts& counts, const QString& failure) {
    drainTimer_->stop();
    drain();
    QString summary = QStringLiteral("Отправлено: %1, не отправлено: %2, неизвестно: %3, в очереди: %4")
                          .arg(model_->count(OutboxState::Sent))
                          .arg(model_->count(OutboxState::Failed))
                          .arg(model_->count(OutboxState::Uncertain))
                          .arg(model_->count(OutboxState::Queued));
    if (!failure.isEmpty()) summary = QStringLiteral("Отправка прервана: ") + failure + QLatin1Char('\n') + summary;
    lbCurrent_->setText(summary);
    showEnd(true);
    emit runFinished(counts, unlogged_);
}

// While a run is under way Esc, the close box and "Остановить" ask it to stop; the
// dialog stays until it has.
void OutboxProgressDialog::reject() {
    if (!run_.running()) {
        QDialog::reject();
        return;
    }
    run_.stop();
    bStop_->setEnabled(false);
    lbCurrent_->setText(QStringLiteral("Остановка…"));
}

void OutboxProgressDialog::closeEvent(QCloseEvent* event) {
    if (!run_.running()) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
    reject();
}

void OutboxProgressDialog::retryClick() {
    run_.requeue({OutboxState::Failed});
    relist();
    start();
}

// A message whose fate is unknown may have reached the recipient: sending it again
// may deliver it twice, which the user is told before.
void OutboxProgressDialog::resendClick() {
    if (dialogs_.MessageDlg(QStringLiteral("Эти сообщения могли уже дойти до адресатов, и тогда они получат их "
                                           "дважды. Отправить их ещё раз?"),
                            MsgDlgType::Confirmation, MsgDlgBtn::Yes | MsgDlgBtn::No, 0) != ModalResult::Yes)
        return;
    run_.requeue({OutboxState::Uncertain});
    relist();
    start();
}

// The rows not sent are deleted; those whose fate is unknown only when the user says so again.
void OutboxProgressDialog::discardClick() {
    QList<OutboxState> states{OutboxState::Queued, OutboxState::Failed};
    if (model_->count(OutboxState::Uncertain) > 0 &&
        dialogs_.MessageDlg(QStringLiteral("Удалить и сообщения, о которых неизвестно, дошли ли они (%1)?")
                                .arg(model_->count(OutboxState::Uncertain)),
                            MsgDlgType::Confirmation, MsgDlgBtn::Yes | MsgDlgBtn::No, 0) == ModalResult::Yes)
        states.append(OutboxState::Uncertain);
    run_.discard(states);
    relist();
    showEnd(true);
}
