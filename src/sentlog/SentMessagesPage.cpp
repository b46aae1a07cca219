// SPDX-License-Identifier: GPL-3.0-or-later
#include "sentlog/SentMessagesPage.h"

#include "sentlog/SentLogFile.h"
#include "sentlog/SentLogModel.h"
#include "sentlog/SentRowDetails.h"
#include "ui_SentMessagesPage.h"

namespace {

// Shows the sent log as a list with the details of the picked row. LoadSentLog fills a local set
// of rows and moves it into the model, from which the list draws; a pick reaches ListView1Change,
// which has DetailsOf split that row for the text fields.
void paintOnTooltipColour(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    widget->setPalette(palette);
}

}  // namespace

SentMessagesPage::SentMessagesPage(const PageContext& context, QWidget* parent)
    : QWidget(parent),
      ui_(std::make_unique<Ui::SentMessagesPage>()),
      dialogs_(context.services.dialogs),
      installDir_(context.installDir),
      rows_(new SentLogModel(this)) {
    // Creates the widgets, so it must precede every use of ui_ below.
    ui_->setupUi(this);
    ui_->ListView1->setModel(rows_);
    const int columnWidths[] = {70, 100, 141};
    for (int column = 0; column < 3; ++column) ui_->ListView1->setColumnWidth(column, columnWidths[column]);
    ui_->ListView1->SetHotTrack(true);
    // The first pane gets 150 pixels and the second the rest: a height of 400 with a handle of 4
    // leaves 246.
    ui_->Splitter1->setSizes({150, ui_->Splitter1->height() - ui_->Splitter1->handleWidth() - 150});
    paintOnTooltipColour(ui_->ListView1);
    paintOnTooltipColour(ui_->Memo1);

    const GuardedHandlers on(this, context.guard);
    on(ui_->ListView1, &TReportListView::Change, &SentMessagesPage::ListView1Change);
}

// Defined here, where Ui::SentMessagesPage is a complete type, as the unique_ptr needs to delete
// it.
SentMessagesPage::~SentMessagesPage() = default;

void SentMessagesPage::LoadSentLog() {
    rows_->setRows({});  // the old rows are gone before the new ones are read
    SentLogRows rows;
    try {
        ::LoadSentLog(installDir_, dialogs_, rows);
    } catch (...) {
        rows_->setRows(std::move(rows));  // the rows read before the failure stay
        throw;
    }
    rows_->setRows(std::move(rows));
}

void SentMessagesPage::ListView1Change(const QModelIndex& item) {
    // Without a valid row the fields keep what they showed last.
    if (!item.isValid()) return;
    const SentRowDetails details = DetailsOf(rows_->rows(), item.row());
    ui_->StaticText1->setText(details.date);
    ui_->StaticText3->setText(details.time);
    ui_->StaticText2->setText(details.recipient);
    ui_->Memo1->setText(details.message);
}
