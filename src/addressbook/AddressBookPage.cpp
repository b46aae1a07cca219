// The address book page: the list of entries, the editor panel and their handlers.

#include "Main.h"
#include "addressbook/AddressBookStore.h"
#include "addressbook/NumberRules.h"
#include "addressbook/ReportList.h"
#include "addressbook/SortKeyCompare.h"
#include "addressbook/UnitConsts.h"
#include "platform/ZelvanoError.h"

#include <QAction>
#include <QSignalBlocker>

namespace {

// Pictures of the image list.
constexpr int kAddEntryPicture = 35;
constexpr int kDeleteEntryPicture = 36;
constexpr int kEditEntryPicture = 37;
constexpr int kApplyEntryPicture = 38;
constexpr int kNumberFormatsPicture = 45;

// The help topic on telephone number formats.
constexpr int kNumberFormatsTopic = 1010;

// A row of ListView3: the window's ListView3Compare orders the rows.
class AddressBookItem : public QTreeWidgetItem {
public:
    AddressBookItem(const TFrmMain& window, const QStringList& texts) : QTreeWidgetItem(texts), window_(window) {}

    bool operator<(const QTreeWidgetItem& other) const override { return window_.ListView3Compare(this, &other) < 0; }

private:
    const TFrmMain& window_;
};

}  // namespace

void TFrmMain::SetUpAddressBook() {
    aABApply = ActionList.Add(QStringLiteral("aABApply"), {.caption = QStringLiteral("Добавить"),
                                                           .icon = ImageList.icon(kApplyEntryPicture),
                                                           .execute = [this] { aABApplyExecute(); },
                                                           .update = [this] { aABApplyUpdate(); }});
    aABDeleteNumber =
        ActionList.Add(QStringLiteral("aABDeleteNumber"), {.caption = QStringLiteral("Удалить запись"),
                                                           .hint = QStringLiteral("Удалить запись"),
                                                           .icon = ImageList.icon(kDeleteEntryPicture),
                                                           .execute = [this] { aABDeleteNumberExecute(); }});
    aABDeleteNumber->setEnabled(false);
    aHelpPhoneFormat =
        ActionList.Add(QStringLiteral("aHelpPhoneFormat"), {.caption = QStringLiteral("Формат телефонных номеров"),
                                                            .hint = QStringLiteral("Формат телефонных номеров"),
                                                            .icon = ImageList.icon(kNumberFormatsPicture),
                                                            .execute = [this] { aHelpPhoneFormatExecute(); }});

    sbAddNumber->setIcon(ImageList.icon(kAddEntryPicture));
    sbEditNumber->setIcon(ImageList.icon(kEditEntryPicture));
    sbEditNumber->setEnabled(false);
    sbDelNumber->setDefaultAction(aABDeleteNumber);
    RxSpeedButton3->setDefaultAction(aHelpPhoneFormat);
    sbAssignEdit->setDefaultAction(aABApply);

    // Filling a list selects its first item; the editor starts with nothing selected.
    cbOperator->addItems(OperatorList());
    cbOperator->setCurrentIndex(-1);
    cbCity->addItems(InitialCityList());
    cbCity->setCurrentIndex(-1);

    SetUpReportList(ListView3, {90, 90, 68, 80});
}

void TFrmMain::tsAddressBookShow() {
    const int count = LoadAddressBookList();
    StatusBar->setPanelText(0, QStringLiteral("Адресатов - ") + QString::number(count));
}

int TFrmMain::LoadAddressBookList() {
    {
        // Emptying the list is no change of a row the handlers should hear of.
        const QSignalBlocker noChange(ListView3->selectionModel());
        ListView3->clear();
    }
    QList<AddressBookRow> rows;
    const int count = ::LoadAddressBookList(rows);
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const AddressBookRow& row : rows)
        items.append(new AddressBookItem(*this, {row.name, row.phone, row.operatorName, row.regionName}));
    ListView3->addTopLevelItems(items);
    aABDeleteNumber->setEnabled(false);
    sbEditNumber->setEnabled(false);
    StatusBar->setPanelText(1, QString());
    // A damaged entry is listed with the others, so that it can be mended or deleted.
    if (const QString damage = AddressBookDamageMessage(rows); !damage.isEmpty()) Guard.report(ZelvanoError(damage));
    return count;
}

// What cannot be read of the entry stays empty, for the user to fill in.
void TFrmMain::LoadEntryIntoEditor(const QString& Name) {
    const PartialAddressBookEntry entry = ReadPartialAddressBookEntry(Name);
    eName->setText(Name);
    eNum->setText(entry.phone);
    if (const auto code = entry.code ? FindOperator(*entry.code) : std::nullopt) {
        FillCityList(code->family);
        cbOperator->setCurrentIndex(code->operatorIndex);
        cbCity->setCurrentIndex(code->cityIndex);
    } else {
        // A code no operator has: the user picks both before the entry can be stored.
        cbOperator->setCurrentIndex(-1);
        cbCity->setCurrentIndex(-1);
    }
}

void TFrmMain::FillCityList(int Family) {
    const auto content = CityListForFamily(Family);
    if (!content) return;
    cbCity->clear();
    cbCity->addItems(content->items);
    cbCity->setCurrentIndex(content->selected);
}

void TFrmMain::cbOperatorChange() { FillCityList(FamilyOfOperatorIndex(cbOperator->currentIndex())); }

void TFrmMain::sbAddNumberClick() {
    eName->clear();
    eNum->clear();
    cbCity->setCurrentIndex(-1);
    cbOperator->setCurrentIndex(-1);
    Panel6->show();
    sbCancelEdit->show();
    sbAssignEdit->show();
    AddMode = true;
}

void TFrmMain::sbEditNumberClick() {
    const QList<QTreeWidgetItem*> selected = ListView3->selectedItems();
    if (selected.isEmpty()) return;
    const QString name = selected.first()->text(0);
    AddMode = false;
    EditedEntryName = name;
    Panel6->show();
    sbCancelEdit->show();
    LoadEntryIntoEditor(name);
}

void TFrmMain::sbCancelEditClick() {
    Panel6->hide();
    AddMode = false;
    tsAddressBookShow();
}

void TFrmMain::aABApplyUpdate() {
    aABApply->setText(AddMode ? QStringLiteral("Добавить") : QStringLiteral("Изменить"));
    aABApply->setEnabled(!eName->text().isEmpty() && !eNum->text().isEmpty() && cbOperator->currentIndex() >= 0 &&
                         cbCity->currentIndex() >= 0);
}

void TFrmMain::aABApplyExecute() {
    const int code = LookupOperatorCode(cbOperator->currentText(), cbCity->currentText());
    const QString number = TrimSpacesAndControls(eNum->text());
    QString message;
    if (!ValidateNumber(code, number, message)) {
        Services.dialogs.MessageDlg(message, MsgDlgType::Error, MsgDlgBtn::OK | MsgDlgBtn::Help, kNumberFormatsTopic);
        return;
    }
    // The name as typed. One the store refuses fails here with its reason, and the
    // editor keeps what the user typed.
    const bool stored = AddMode
                            ? AddAddressBookEntry(Services.dialogs, eName->text(), number, code)
                            : RenameAddressBookEntry(Services.dialogs, eName->text(), EditedEntryName, number, code);
    if (!stored) return;
    tsAddressBookShow();
    Panel6->hide();
}

void TFrmMain::aABDeleteNumberExecute() {
    const QList<QTreeWidgetItem*> selected = ListView3->selectedItems();
    if (selected.isEmpty()) return;
    const QString name = selected.first()->text(0);
    if (Services.dialogs.MessageDlg(QStringLiteral("Вы действительно хотите \r\nудалить эту запись?"),
                                    MsgDlgType::Warning, MsgDlgBtn::Yes | MsgDlgBtn::No, 0) != ModalResult::Yes)
        return;
    DeleteAddressBookEntry(name);
    tsAddressBookShow();
}

void TFrmMain::aHelpPhoneFormatExecute() { Services.help.ShowTopic(kNumberFormatsTopic); }

void TFrmMain::ListView3SelectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    // Each row's handlers run on their own: a row whose entry cannot be read still
    // gets its buttons, so that it can be deleted.
    const auto notify = [this](const QItemSelection& rows, bool isSelected) {
        for (const QModelIndex& index : rows.indexes()) {
            if (index.column() != 0) continue;
            QTreeWidgetItem* item = ListView3->topLevelItem(index.row());
            Guard([&] { ListView3Change(item); });
            Guard([&] { ListView3SelectItem(item, isSelected); });
        }
    };
    notify(deselected, false);
    notify(selected, true);
}

void TFrmMain::ListView3Change(QTreeWidgetItem* Item) {
    const QString name = Item->text(0);
    if (!Panel6->isHidden()) {
        AddMode = false;
        EditedEntryName = name;
        LoadEntryIntoEditor(name);
    }
    // A damaged entry was named when the list was filled; here it shows what it has.
    const PartialAddressBookEntry entry = ReadPartialAddressBookEntry(name);
    const int code = entry.code.value_or(0);
    StatusBar->setPanelText(1, AddressBookEntryDescription(name, entry.phone, OperatorName(code), RegionName(code)));
}

void TFrmMain::ListView3SelectItem(QTreeWidgetItem*, bool Selected) {
    sbEditNumber->setEnabled(Selected);
    aABDeleteNumber->setEnabled(Selected);
}

void TFrmMain::ListView3ColumnClick(int Column) {
    SortColumn = Column;
    ListView3->sortItems(SortColumn, Qt::AscendingOrder);
}

int TFrmMain::ListView3Compare(const QTreeWidgetItem* Item1, const QTreeWidgetItem* Item2) const {
    // Column 0 is the caption, the others the sub-items phone, operator and region.
    return CompareSortKeys(Item1->text(SortColumn), Item2->text(SortColumn));
}
