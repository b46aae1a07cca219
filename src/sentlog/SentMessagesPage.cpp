// The sent log's side of the window: the log line of a message sent, and the page
// that lists the log.

#include "Main.h"
#include "sentlog/SentLogFile.h"
#include "sentlog/SentLogModel.h"
#include "sentlog/SentRowDetails.h"

#include <QDateTime>

namespace {

void paintOnTooltipColour(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    widget->setPalette(palette);
}

}  // namespace

void TFrmMain::SetUpSentMessagesPage() {
    SentLogList = new SentLogModel(this);
    ListView1->setModel(SentLogList);
    const int columnWidths[] = {70, 100, 141};
    for (int column = 0; column < 3; ++column) ListView1->setColumnWidth(column, columnWidths[column]);
    Splitter1->setSizes({150, Splitter1->height() - Splitter1->handleWidth() - 150});
    ListView1->SetHotTrack(true);
    paintOnTooltipColour(ListView1);
    paintOnTooltipColour(Memo1);
}

void TFrmMain::AppendSentLog(const QString& name, const QString& number, const QString& message) {
    ::AppendSentLog(InstallDir, SentLogTimeStamp(QDateTime::currentDateTime(), Services.locale), name, number, message);
}

void TFrmMain::LoadSentLog() {
    SentLogList->setRows({});  // the old rows are gone before the new ones are read
    SentLogRows rows;
    try {
        ::LoadSentLog(InstallDir, Services.dialogs, rows);
    } catch (...) {
        SentLogList->setRows(std::move(rows));  // the rows read before the failure stay
        throw;
    }
    SentLogList->setRows(std::move(rows));
}

void TFrmMain::ListView1Change(const QModelIndex& item) {
    if (!item.isValid()) return;
    const SentRowDetails details = DetailsOf(SentLogList->rows(), item.row());
    Memo1->Clear();
    StaticText1->setText(details.date);
    StaticText3->setText(details.time);
    StaticText2->setText(details.recipient);
    Memo1->SetText(details.message);
}
