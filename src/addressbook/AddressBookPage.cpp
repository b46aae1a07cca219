// The address book page: the list of entries, the editor panel and their handlers.

#include "Main.h"
#include "addressbook/AddressBookListModel.h"
#include "addressbook/AddressBookStore.h"
#include "addressbook/NumberRules.h"
#include "addressbook/SortKeyCompare.h"
#include "addressbook/UnitConsts.h"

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

    AddressBookList = new AddressBookListModel(this);
    ListView3->setModel(AddressBookList);
    ListView3->SetColumnClick(true);
    ListView3->SetHideSelection(false);
    const int columnWidths[] = {90, 90, 68, 80};
    for (int column = 0; column < 4; ++column) ListView3->setColumnWidth(column, columnWidths[column]);
}

void TFrmMain::tsAddressBookShow() {
    const int count = LoadAddressBookList();
    StatusBar->setPanelText(0, QStringLiteral("Адресатов - ") + QString::number(count));
}

int TFrmMain::LoadAddressBookList() {
    // Emptying the list is no change of a row the handlers hear of: a new model
    // clears the selection without reporting it.
    AddressBookList->setRows({});
    QList<AddressBookRow> rows;
    int count = 0;
    try {
        count = ::LoadAddressBookList(rows);
    } catch (...) {
        AddressBookList->setRows(std::move(rows));  // the entries before the one that failed, and its name
        throw;
    }
    AddressBookList->setRows(std::move(rows));
    aABDeleteNumber->setEnabled(false);
    sbEditNumber->setEnabled(false);
    StatusBar->setPanelText(1, QString());
    return count;
}

void TFrmMain::LoadEntryIntoEditor(const QString& Name) {
    const AddressBookEntryReader entry(Name);
    eName->setText(Name);
    eNum->setText(entry.Phone());
    if (const auto code = FindOperator(entry.OperatorCode())) {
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
    const QModelIndexList selected = ListView3->selectionModel()->selectedRows();
    if (selected.isEmpty()) return;
    const QString name = selected.first().data().toString();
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
    const QModelIndexList selected = ListView3->selectionModel()->selectedRows();
    if (selected.isEmpty()) return;
    const QString name = selected.first().data().toString();
    if (Services.dialogs.MessageDlg(QStringLiteral("Вы действительно хотите \r\nудалить эту запись?"),
                                    MsgDlgType::Warning, MsgDlgBtn::Yes | MsgDlgBtn::No, 0) != ModalResult::Yes)
        return;
    DeleteAddressBookEntry(name);
    tsAddressBookShow();
}

void TFrmMain::aHelpPhoneFormatExecute() { Services.help.ShowTopic(kNumberFormatsTopic); }

void TFrmMain::ListView3Change(const QModelIndex& Item) {
    const QString name = Item.data().toString();
    if (!Panel6->isHidden()) {
        AddMode = false;
        EditedEntryName = name;
        LoadEntryIntoEditor(name);
    }
    QString phone, operatorName, regionName, description;
    ReadAddressBookEntry(name, phone, operatorName, regionName, description);
    StatusBar->setPanelText(1, description);
}

void TFrmMain::ListView3SelectItem(const QModelIndex&, bool Selected) {
    sbEditNumber->setEnabled(Selected);
    aABDeleteNumber->setEnabled(Selected);
}

void TFrmMain::ListView3ColumnClick(int Column) {
    SortColumn = Column;
    AddressBookList->sortRows(
        [this](const QModelIndex& Item1, const QModelIndex& Item2) { return ListView3Compare(Item1, Item2); });
}

int TFrmMain::ListView3Compare(const QModelIndex& Item1, const QModelIndex& Item2) const {
    // Column 0 is the caption, the others the sub-items phone, operator and region.
    const auto key = [this](const QModelIndex& item) { return item.siblingAtColumn(SortColumn).data().toString(); };
    return CompareSortKeys(key(Item1), key(Item2));
}
