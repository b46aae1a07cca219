// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame/OutboxProgressDialog.h"

#include "frame/OutboxOutcomeModel.h"
#include "frame/OutboxRun.h"
#include "platform/Dialogs.h"
#include "platform/EscapeControls.h"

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
// The rows the list takes in at one update: some 10 ms of work.
constexpr qsizetype kRowsPerUpdate = 2000;

QPushButton* button(QWidget* parent, const QString& caption, const char* name) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // A dialog's buttons are otherwise auto-default, and Enter could press one that sends or
    // deletes.
    b->setAutoDefault(false);
    return b;
}

// On the label's one line, whatever the name holds.
QString who(const OutboxRow& row) {
    return ControlsAsBlanks(row.name == row.number ? row.number
                                                   : QStringLiteral("%1 (%2)").arg(row.name, row.number));
}

}  // namespace

// Only builds the window; begin() starts the run. The run is kept by reference and must outlive
// the dialog. From then on the timer calls drain(), which moves the run's events into the model,
// and finish() notes the end, which complete() shows once the events are used up.
OutboxProgressDialog::OutboxProgressDialog(OutboxRun& run, Dialogs& dialogs, EventGuard guard, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      run_(run),
      dialogs_(dialogs),
      guard_(std::move(guard)),
      model_(new OutboxOutcomeModel(this)),
      drainTimer_(new QTimer(this)) {
    setObjectName(QStringLiteral("OutboxProgress"));
    setWindowTitle(QStringLiteral("Отправка сообщения"));
    setWindowModality(Qt::WindowModal);
    resize(440, 300);

    lbCount_ = new QLabel(this);
    lbCount_->setObjectName(QStringLiteral("lbCount"));
    pbDone_ = new QProgressBar(this);
    pbDone_->setObjectName(QStringLiteral("pbDone"));
    pbDone_->setTextVisible(false);
    lbCurrent_ = new QLabel(this);
    lbCurrent_->setObjectName(QStringLiteral("lbCurrent"));
    // The label shows recipients' names, which must not be read as markup.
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
    // The window's font, and room for every button, so that the end of a run does not
    // widen the dialog.
    setAttribute(Qt::WA_WindowPropagation);
    setFont(parent ? parent->font() : font());
    // Measured while no button is hidden yet; showEnd() below hides "Остановить", and a hidden
    // widget takes no room in the layout's size.
    setMinimumWidth(layout->sizeHint().width());

    // Goes to this class's reject(), the same way as Esc, so that stopping has a single path.
    connect(bStop_, &QPushButton::clicked, this, &OutboxProgressDialog::reject);
    connect(bClose_, &QPushButton::clicked, this, &QDialog::accept);
    const GuardedHandlers on(this, guard_);
    on(bRetry_, &QPushButton::clicked, &OutboxProgressDialog::retryClick);
    on(bResend_, &QPushButton::clicked, &OutboxProgressDialog::resendClick);
    on(bDiscard_, &QPushButton::clicked, &OutboxProgressDialog::discardClick);
    connect(&run_, &OutboxRun::finished, this, &OutboxProgressDialog::finish);
    drainTimer_->setInterval(kDrainMs);
    connect(drainTimer_, &QTimer::timeout, this, &OutboxProgressDialog::drain);
    showEnd(true);
}

OutboxProgressDialog::~OutboxProgressDialog() = default;

// The run is started first: if that throws, the list, the buttons and the state of the run before
// stay as they were. After that everything left from the earlier run is cleared, its end and its
// log failure too, or drain() would take the new run for ended.
void OutboxProgressDialog::begin(const QList<OutboxState>& listed, bool send) {
    run_.start(listed, send);
    listed_ = listed;
    model_->clear();
    pending_.clear();
    pendingAt_ = 0;
    ended_.reset();
    unlogged_.clear();
    lbCurrent_->setText(send ? QStringLiteral("Отправка…") : QString());
    showCounts();
    showEnd(false);
    drainTimer_->start();
}

void OutboxProgressDialog::sendAgain() {
    QList<OutboxState> states = listed_;
    // Rows put back in the queue must be among those listed: {Failed} becomes {Failed, Queued}.
    // begin() keeps the longer list for later calls.
    if (!states.contains(OutboxState::Queued)) states.append(OutboxState::Queued);
    begin(states, true);
}

// Holds for the dialog's whole life, and may be called before begin(). It only hides the two
// buttons that send; a run under way is not stopped, and deleting stays possible.
void OutboxProgressDialog::refuseSending() {
    sendingRefused_ = true;
    showEnd(!run_.running());
}

void OutboxProgressDialog::drain() {
    // A new batch is fetched only when the last one is used up, which keeps the events in order:
    // 4500 of them are shown as 2000, 2000 and 500.
    if (pendingAt_ == pending_.size()) {
        pending_ = run_.takeEvents();
        pendingAt_ = 0;
    }
    const qsizetype end = std::min(pending_.size(), pendingAt_ + kRowsPerUpdate);
    QList<OutboxRow> rows;
    rows.reserve(end - pendingAt_);
    const OutboxRow* current = nullptr;
    for (; pendingAt_ < end; ++pendingAt_) {
        const OutboxRunEvent& event = pending_[pendingAt_];
        if (event.kind == OutboxRunEvent::Kind::LogFailed) {
            // The first reason is kept for runFinished; later ones are dropped, and such an event
            // changes no line.
            if (unlogged_.isEmpty()) unlogged_ = event.reason;
            continue;
        }
        rows.append(event.row);
        // Points into pending_, so the label must be set before pending_ is replaced further down.
        if (event.kind == OutboxRunEvent::Kind::Posting) current = &event.row;
    }
    if (!rows.isEmpty()) model_->apply(rows);
    // Once a stop is asked for, events still waiting must not overwrite "Остановка…".
    if (current && run_.running() && !run_.stopAsked())
        lbCurrent_->setText(QStringLiteral("Отправляется: ") + who(*current));
    showCounts();
    if (!ended_ || pendingAt_ < pending_.size()) return;
    // The run has ended: what it told last is in its queue still, or nothing is.
    pending_ = run_.takeEvents();
    pendingAt_ = 0;
    // If there were more events, the next tick shows them and checks again; the timer therefore
    // has to run until complete().
    if (pending_.isEmpty()) complete();
}

void OutboxProgressDialog::showCounts() {
    const int total = model_->rowCount();
    const int sent = model_->count(OutboxState::Sent);
    // The bar counts every row that is settled, the label only those sent: of 10 rows with 6 sent,
    // 1 failed and 1 uncertain, the label says 6 and the bar stands at 8.
    const int done = sent + model_->count(OutboxState::Failed) + model_->count(OutboxState::Uncertain);
    lbCount_->setText(QStringLiteral("Отправлено %1 из %2").arg(sent).arg(total));
    // A range of 0 to 0 would turn the bar into a busy indicator; an empty list shows an empty bar
    // instead.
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
    // Queued rows count too: after a stop there may be some left and none failed, and this button
    // is the way to go on.
    bRetry_->setEnabled(queued + failed > 0);
    bResend_->setEnabled(uncertain > 0);
    bDiscard_->setEnabled(queued + failed + uncertain > 0);
    // Enter then closes the dialog and sends nothing again.
    bClose_->setDefault(true);
    bClose_->setFocus();
}

// The list may still have some of what the run told to take in: the end is shown
// once it has.
void OutboxProgressDialog::finish(const OutboxCounts& counts, const QString& failure, bool sent) {
    // Set before drain() is called, which completes only when it finds the end noted. With 300
    // events left that happens within this call, with 2500 at the next tick.
    ended_.emplace(counts, failure, sent);
    drain();
}

void OutboxProgressDialog::complete() {
    drainTimer_->stop();
    // Taken out and emptied in one step, so that one end is completed once.
    const auto [counts, failure, sent] = *std::exchange(ended_, std::nullopt);
    QString summary = QStringLiteral("Отправлено: %1, не отправлено: %2, неизвестно: %3, в очереди: %4")
                          .arg(model_->count(OutboxState::Sent))
                          .arg(model_->count(OutboxState::Failed))
                          .arg(model_->count(OutboxState::Uncertain))
                          .arg(model_->count(OutboxState::Queued));
    // The failure is joined on after the numbers are filled in, so a "%1" in its text stays as it
    // is.
    if (!failure.isEmpty()) summary = QStringLiteral("Отправка прервана: ") + failure + QLatin1Char('\n') + summary;
    // Rows that were only listed, without a failure, leave the line empty.
    lbCurrent_->setText(sent || !failure.isEmpty() ? summary : QString());
    showEnd(true);
    // Comes last, when the dialog already shows its end state, since the receiver may open a box
    // of its own. A mere listing is not announced.
    if (sent) emit runFinished(counts, unlogged_);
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
    // An ignored close event leaves the window open while the run comes to its stop.
    event->ignore();
    reject();
}

void OutboxProgressDialog::retryClick() {
    // Uncertain rows are left out here, because sending them again needs the user's consent. Rows
    // still queued need no change and go with the new run.
    run_.requeue({OutboxState::Failed});
    sendAgain();
}

// A message whose fate is unknown may have reached the recipient: sending it again
// may deliver it twice, which the user is told before.
void OutboxProgressDialog::resendClick() {
    if (dialogs_.MessageDlg(QStringLiteral("Эти сообщения могли уже дойти до адресатов, и тогда они получат их "
                                           "дважды. Отправить их ещё раз?"),
                            MsgDlgType::Confirmation, MsgDlgBtn::Yes | MsgDlgBtn::No, 0) != ModalResult::Yes)
        return;
    run_.requeue({OutboxState::Uncertain});
    sendAgain();
}

// The rows not sent are deleted; those whose fate is unknown only when the user says so again.
void OutboxProgressDialog::discardClick() {
    QList<OutboxState> states{OutboxState::Queued, OutboxState::Failed};
    if (model_->count(OutboxState::Uncertain) > 0 &&
        dialogs_.MessageDlg(QStringLiteral("Удалить и сообщения, о которых неизвестно, дошли ли они (%1)?")
                                .arg(model_->count(OutboxState::Uncertain)),
                            MsgDlgType::Confirmation, MsgDlgBtn::Yes | MsgDlgBtn::No, 0) == ModalResult::Yes)
        states.append(OutboxState::Uncertain);
    // Answering no spares only the uncertain rows: of 2 queued, 1 failed and 3 uncertain, 3 are
    // deleted and 3 stay. The list is then read afresh without sending, so it shows what the run
    // still holds.
    run_.discard(states);
    begin(listed_, false);
}
