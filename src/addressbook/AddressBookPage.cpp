// SPDX-License-Identifier: GPL-3.0-or-later
#include "addressbook/AddressBookPage.h"

#include "addressbook/AddressBookListModel.h"
#include "addressbook/AddressBookStore.h"
#include "addressbook/ContactFileDrop.h"
#include "addressbook/GroupMembership.h"
#include "addressbook/NumberRules.h"
#include "addressbook/OperatorTexts.h"
#include "addressbook/SortKeyCompare.h"
#include "addressbook/UnitConsts.h"
#include "gateways/LoadedGateways.h"
#include "platform/Cp1251Fields.h"
#include "platform/ZelvanoError.h"
#include "ui_AddressBookPage.h"
#include "widgets/DropDownList.h"
#include "widgets/PartlyCheckedIcon.h"
#include "widgets/PopupMenu.h"

#include <QAction>
#include <QDropEvent>
#include <QMenu>
#include <QMetaObject>

#include <algorithm>

namespace {

// Pictures of the image list.
constexpr int kAddEntryPicture = 35;
constexpr int kDeleteEntryPicture = 36;
constexpr int kEditEntryPicture = 37;
constexpr int kApplyEntryPicture = 38;
constexpr int kNumberFormatsPicture = 45;

// The only row the choice holds; -1 when it holds none or several.
int onlyChosenRow(const QItemSelectionModel& choice) {
    int only = -1;
    for (const QItemSelectionRange& range : choice.selection())
        for (int row = range.top(); row <= range.bottom(); ++row) {
            // Two ranges can cover the same row, so a row seen again does not count as a second
            // one: rows 3 and 3 give 3, rows 3 and 4 give -1.
            if (only >= 0 && row != only) return -1;
            only = row;
        }
    return only;
}

}  // namespace

AddressBookPage::AddressBookPage(const PageContext& context, QWidget* parent)
    : QWidget(parent),
      ui_(std::make_unique<Ui::AddressBookPage>()),
      services_(context.services),
      statusBar_(context.statusBar),
      gateways_(context.gateways),
      guard_(context.guard),
      rows_(new AddressBookListModel(this)),
      pmAddressBook(new QMenu(this)),
      pmGroups(NewPopupMenu(this)) {
    // Creates the widgets that everything below uses. The actions come next, because the buttons
    // take them as default actions further down.
    ui_->setupUi(this);
    RestrictTextFieldsToCp1251(this);
    aABApply = context.actions.Add(QStringLiteral("aABApply"), {.caption = QStringLiteral("Добавить"),
                                                                .icon = context.pictures.icon(kApplyEntryPicture),
                                                                .execute = [this] { aABApplyExecute(); },
                                                                .update = [this] { aABApplyUpdate(); }});
    aABDeleteNumber =
        context.actions.Add(QStringLiteral("aABDeleteNumber"), {.caption = QStringLiteral("Удалить запись"),
                                                                .hint = QStringLiteral("Удалить запись"),
                                                                .icon = context.pictures.icon(kDeleteEntryPicture),
                                                                .execute = [this] { aABDeleteNumberExecute(); }});
    aABDeleteNumber->setEnabled(false);
    aHelpPhoneFormat =
        context.actions.Add(QStringLiteral("aHelpPhoneFormat"), {.caption = QStringLiteral("Формат телефонных номеров"),
                                                                 .hint = QStringLiteral("Формат телефонных номеров"),
                                                                 .icon = context.pictures.icon(kNumberFormatsPicture),
                                                                 .execute = [this] { aHelpPhoneFormatExecute(); }});

    ui_->sbAddNumber->setIcon(context.pictures.icon(kAddEntryPicture));
    ui_->sbEditNumber->setIcon(context.pictures.icon(kEditEntryPicture));
    ui_->sbEditNumber->setEnabled(false);
    // A button with a default action follows that action's enabled state, so enabling
    // aABDeleteNumber also enables this button. sbEditNumber has no action and is switched on its
    // own wherever the two change together.
    ui_->sbDelNumber->setDefaultAction(aABDeleteNumber);
    ui_->RxSpeedButton3->setDefaultAction(aHelpPhoneFormat);
    ui_->sbAssignEdit->setDefaultAction(aABApply);

    // Filling a list selects its first item; the editor starts with nothing selected.
    LoadOperatorList();
    ui_->cbCity->addItems(InitialCityList());
    ui_->cbCity->setCurrentIndex(-1);
    DropDownList(*ui_->cbCity);

    // Setting a model gives the view a new selection model. The connection to selectionModel()
    // below must therefore come after this line, or it would listen to an object the view no
    // longer uses.
    ui_->ListView3->setModel(rows_);
    ui_->ListView3->SetColumnClick(true);
    ui_->ListView3->SetHideSelection(false);
    ui_->ListView3->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ui_->ListView3->setContextMenuPolicy(Qt::CustomContextMenu);
    const int columnWidths[] = {90, 90, 68, 80};
    for (int column = 0; column < 4; ++column) ui_->ListView3->setColumnWidth(column, columnWidths[column]);

    const GuardedHandlers on(this, context.guard);
    on(ui_->sbAddNumber, &QToolButton::clicked, &AddressBookPage::sbAddNumberClick);
    on(ui_->sbEditNumber, &QToolButton::clicked, &AddressBookPage::sbEditNumberClick);
    on(ui_->ListView3, &QAbstractItemView::doubleClicked, &AddressBookPage::sbEditNumberClick);
    on(ui_->sbCancelEdit, &QToolButton::clicked, &AddressBookPage::sbCancelEditClick);
    on(ui_->cbOperator, &QComboBox::activated, &AddressBookPage::cbOperatorChange);
    // Each row's handlers run on their own: a row whose entry cannot be read still gets
    // its buttons, so that it can be deleted.
    on(ui_->ListView3, &TReportListView::Change, &AddressBookPage::ListView3Change);
    on(ui_->ListView3, &TReportListView::SelectItem, &AddressBookPage::ListView3SelectItem);
    on(ui_->ListView3, &TReportListView::ColumnClick, &AddressBookPage::ListView3ColumnClick);
    // With several rows chosen the current row can move within the choice (a right
    // click, Ctrl with the arrows), and the editor goes with it.
    on(ui_->ListView3->selectionModel(), &QItemSelectionModel::currentChanged, &AddressBookPage::currentRowChange);

    pmAddressBook->setObjectName(QStringLiteral("pmAddressBook"));
    miWriteToChosen = pmAddressBook->addAction(QString());
    miWriteToChosen->setObjectName(QStringLiteral("miWriteToChosen"));
    pmGroups->setObjectName(QStringLiteral("pmGroups"));
    pmGroups->setTitle(QStringLiteral("Группы"));
    pmAddressBook->addMenu(pmGroups);
    pmAddressBook->addSeparator();
    miImportContacts = pmAddressBook->addAction(QStringLiteral("Импорт контактов…"));
    miImportContacts->setObjectName(QStringLiteral("miImportContacts"));
    miExportContacts = pmAddressBook->addAction(QStringLiteral("Экспорт контактов…"));
    miExportContacts->setObjectName(QStringLiteral("miExportContacts"));
    on(ui_->ListView3, &QWidget::customContextMenuRequested, &AddressBookPage::ListView3ContextPopup);
    // Sends the names gathered when the menu opened, not those chosen at the moment of the click.
    on(miWriteToChosen, &QAction::triggered, [this] { emit writeToChosen(menuEntries_); });
    on(pmGroups, &QMenu::triggered, &AddressBookPage::pmGroupsClick);
    on(miImportContacts, &QAction::triggered, [this] { emit importContacts(QString()); });
    on(miExportContacts, &QAction::triggered, [this] { emit exportContacts(); });
    ui_->ListView3->setAcceptDrops(true);
    // Mouse and drag events of an item view arrive at its viewport, so the filter has to sit there
    // and not on the view itself.
    ui_->ListView3->viewport()->installEventFilter(this);
}

// Defined here because the header only declares Ui::AddressBookPage, and deleting it through the
// unique_ptr needs the complete type.
AddressBookPage::~AddressBookPage() = default;

// Besides being the show handler, this is the refresh after an entry is added, changed or deleted
// and after the editor is cancelled. If loading throws, panel 0 keeps its earlier count.
void AddressBookPage::tsAddressBookShow() {
    const int count = LoadAddressBookList();
    statusBar_.setPanelText(0, QStringLiteral("Адресатов - ") + QString::number(count));
}

int AddressBookPage::LoadAddressBookList() {
    // Emptying the list is no change of a row the handlers hear of: a new model
    // clears the selection without reporting it.
    rows_->setRows({});
    QList<AddressBookRow> rows;
    int count = 0;
    try {
        // The leading :: is needed: without it the name would mean this member function, which
        // hides the store's function. The store fills rows as it goes, so they hold the entries
        // read so far if it throws.
        count = ::LoadAddressBookList(rows, gateways_.catalogue());
    } catch (...) {
        rows_->setRows(std::move(rows));  // the entries before the one that failed, and its name
        throw;
    }
    // Taken before the rows are moved into the model, as the list cannot be relied on afterwards.
    // The message names the first damaged entry only, but it is reported last, when the list and
    // the controls are already in order.
    const QString damage = AddressBookDamageMessage(rows);
    // The rows come in the store's order by name, so an earlier sort by a column is lost here.
    // SortColumn keeps its value but has no effect until a header is clicked again.
    rows_->setRows(std::move(rows));
    // No handler reports the lost selection, so what depends on it is reset by hand: both buttons,
    // the description and shownEntry_. If shownEntry_ kept its name, choosing that entry again
    // would look like no change and its description would stay blank.
    aABDeleteNumber->setEnabled(false);
    ui_->sbEditNumber->setEnabled(false);
    statusBar_.setPanelText(1, QString());
    shownEntry_.clear();
    // A damaged entry is listed with the others, so that it can be mended or deleted.
    if (!damage.isEmpty()) guard_.report(ZelvanoError(damage));
    return count;
}

// What cannot be read of the entry stays empty, for the user to fill in.
void AddressBookPage::LoadEntryIntoEditor(const QString& Name) {
    const PartialAddressBookEntry entry = ReadPartialAddressBookEntry(Name);
    ui_->eName->setText(Name);
    ui_->eNum->setText(entry.phone);
    LoadOperatorList();
    // Only the gateway items carry data, so this search cannot hit one of the operators. Gateways
    // are tried first, and FindOperator is asked only when no loaded gateway has the code. An
    // unreadable code skips both searches and leaves operator and city unselected.
    const int gatewayItem = entry.code ? ui_->cbOperator->findData(*entry.code) : -1;
    if (gatewayItem >= 0) {
        ui_->cbOperator->setCurrentIndex(gatewayItem);
        ShowGatewayCities();
    } else if (const auto code = entry.code ? FindOperator(*entry.code) : std::nullopt) {
        // Setting the operator from code does not emit activated, so cbOperatorChange does not run
        // and the cities must be filled here. The city is set last, because filling the list makes
        // a selection of its own.
        FillCityList(code->family);
        ui_->cbOperator->setCurrentIndex(code->operatorIndex);
        ui_->cbCity->setCurrentIndex(code->cityIndex);
    } else {
        // A code no operator or loaded gateway has: the user picks both before the
        // entry can be stored.
        ui_->cbOperator->setCurrentIndex(-1);
        ui_->cbCity->setCurrentIndex(-1);
    }
}

void AddressBookPage::LoadOperatorList() {
    ui_->cbOperator->clear();
    ui_->cbOperator->addItems(OperatorList());
    // Gateways go after the operators so that an operator's position in the box stays equal to its
    // operator index, which LoadEntryIntoEditor and cbOperatorChange rely on. A catalogue entry
    // without a gateway is left out.
    for (const GatewayFileEntry& file : gateways_.catalogue().entries())
        if (file.gateway) ui_->cbOperator->addItem(file.gateway->name, file.gateway->id);
    ui_->cbOperator->setCurrentIndex(-1);
}

// Operator items have no data and an empty selection has none either, so both give 0. A caller
// that must tell them apart has to look at currentIndex as well, as aABApplyUpdate does.
int AddressBookPage::chosenGateway() const { return ui_->cbOperator->currentData().toInt(); }

void AddressBookPage::ShowGatewayCities() {
    ui_->cbCity->clear();
    ui_->cbCity->setEnabled(false);
}

void AddressBookPage::FillCityList(int Family) {
    const auto content = CityListForFamily(Family);
    // With no list for the family, the city box stays exactly as it was, its items and enabled
    // state included.
    if (!content) return;
    // The box may still be disabled from a gateway chosen before.
    ui_->cbCity->setEnabled(true);
    ui_->cbCity->clear();
    ui_->cbCity->addItems(content->items);
    ui_->cbCity->setCurrentIndex(content->selected);
}

void AddressBookPage::cbOperatorChange() {
    // Runs only when the user picks an item, not when code sets the index. For an operator, the
    // position in the box is the index that the family is found by.
    if (chosenGateway() != 0)
        ShowGatewayCities();
    else
        FillCityList(FamilyOfOperatorIndex(ui_->cbOperator->currentIndex()));
}

void AddressBookPage::sbAddNumberClick() {
    ui_->eName->clear();
    ui_->eNum->clear();
    // Only the selection is dropped: the cities listed before stay until an operator is picked.
    // The box is enabled again in case a gateway had disabled it.
    ui_->cbCity->setCurrentIndex(-1);
    ui_->cbCity->setEnabled(true);
    LoadOperatorList();
    ui_->Panel6->show();
    ui_->sbCancelEdit->show();
    ui_->sbAssignEdit->show();
    // EditedEntryName may still hold an earlier name, which does no harm: aABApplyExecute reads it
    // only when AddMode is false.
    state_.AddMode = true;
}

void AddressBookPage::sbEditNumberClick() {
    const QString name = selectedEntry();
    if (name.isEmpty()) return;
    state_.AddMode = false;
    // The old name is kept apart from the name field, which the user may retype.
    // RenameAddressBookEntry needs it to find the entry that is to be moved.
    state_.EditedEntryName = name;
    ui_->Panel6->show();
    ui_->sbCancelEdit->show();
    LoadEntryIntoEditor(name);
}

void AddressBookPage::sbCancelEditClick() {
    ui_->Panel6->hide();
    state_.AddMode = false;
    // Reloading also drops the selection, so after a cancel no entry is followed and the edit and
    // delete buttons are disabled.
    tsAddressBookShow();
}

void AddressBookPage::aABApplyUpdate() {
    aABApply->setText(state_.AddMode ? QStringLiteral("Добавить") : QStringLiteral("Изменить"));
    // The operator index is checked first because chosenGateway gives 0 both for an operator and
    // for no choice. A gateway needs no city; an operator does. A number made only of spaces
    // passes here, but aABApplyExecute trims it to an empty text before validating it.
    aABApply->setEnabled(!ui_->eName->text().isEmpty() && !ui_->eNum->text().isEmpty() &&
                         ui_->cbOperator->currentIndex() >= 0 &&
                         (chosenGateway() != 0 || ui_->cbCity->currentIndex() >= 0));
}

void AddressBookPage::aABApplyExecute() {
    const int gateway = chosenGateway();
    // A gateway's id is itself the code that is stored. For an operator, the code is looked up
    // from the two texts shown, operator and city together.
    const int code =
        gateway != 0 ? gateway : LookupOperatorCode(ui_->cbOperator->currentText(), ui_->cbCity->currentText());
    // The same trimmed number is validated and stored, so what passed the check is what the entry
    // holds.
    const QString number = TrimSpacesAndControls(ui_->eNum->text());
    QString message;
    if (!ValidateNumber(code, number, message)) {
        services_.dialogs.MessageDlg(message, MsgDlgType::Error, MsgDlgBtn::OK | MsgDlgBtn::Help,
                                     NumberRuleTopic(code));
        return;
    }
    // The name as typed. One the store refuses fails here with its reason, and the
    // editor keeps what the user typed.
    const bool stored = state_.AddMode ? AddAddressBookEntry(services_.dialogs, ui_->eName->text(), number, code)
                                       : RenameAddressBookEntry(services_.dialogs, ui_->eName->text(),
                                                                state_.EditedEntryName, number, code);
    // False means that the user declined to replace another entry of that name. Nothing was
    // written, and the editor stays open with its texts.
    if (!stored) return;
    tsAddressBookShow();
    ui_->Panel6->hide();
}

void AddressBookPage::aABDeleteNumberExecute() {
    // The name is fixed before the question is asked, so the answer applies to the entry followed
    // at that moment. With several rows chosen, only this one entry is deleted.
    const QString name = selectedEntry();
    if (name.isEmpty()) return;
    if (services_.dialogs.MessageDlg(QStringLiteral("Вы действительно хотите \r\nудалить эту запись?"),
                                     MsgDlgType::Warning, MsgDlgBtn::Yes | MsgDlgBtn::No, 0) != ModalResult::Yes)
        return;
    // An entry that is already gone counts as deleted, and the reload then drops its row. A key
    // that still exists after the attempt raises an error, and the list is left as it is.
    DeleteAddressBookEntry(name);
    tsAddressBookShow();
}

void AddressBookPage::aHelpPhoneFormatExecute() { services_.help.ShowTopic(kNumberFormatsTopic); }

// Heard for every row whose choice changes; what counts is which entry the editor
// follows afterwards. A plain click or arrow key makes it the new row, as with a single
// choice; a Ctrl+A or a Shift+click that keeps it changes nothing shown.
void AddressBookPage::ListView3Change(const QModelIndex&) {
    const QString name = selectedEntry();
    if (name == shownEntry_) return;
    // Recorded even when empty, so that going from an entry to none and back to the same entry
    // reads it again.
    shownEntry_ = name;
    if (name.isEmpty()) return;
    // isHidden is true only when the panel itself was hidden, while isVisible would also be false
    // whenever the page is not on screen. With the editor open, following another entry ends
    // adding and replaces what was typed.
    if (!ui_->Panel6->isHidden()) {
        state_.AddMode = false;
        state_.EditedEntryName = name;
        LoadEntryIntoEditor(name);
    }
    // A damaged entry was named when the list was filled; here it shows what it has.
    const PartialAddressBookEntry entry = ReadPartialAddressBookEntry(name);
    // An unreadable code is looked up as 0. If both texts come back empty, the description is just
    // the name, two spaces and the phone.
    const OperatorTexts texts = OperatorTextsOf(entry.code.value_or(0), gateways_.catalogue());
    statusBar_.setPanelText(1, AddressBookEntryDescription(name, entry.phone, texts.operatorName, texts.regionName));
}

// The arguments are not used: the buttons depend on the choice as a whole, which selectedEntry
// works out afresh.
void AddressBookPage::ListView3SelectItem(const QModelIndex&, bool) { enableEntryButtons(); }

void AddressBookPage::currentRowChange() {
    // If the choice's own handler has already dealt with this entry, the comparison with
    // shownEntry_ ends this call before anything is read again.
    ListView3Change(ui_->ListView3->currentIndex());
    enableEntryButtons();
}

void AddressBookPage::enableEntryButtons() {
    const bool followed = !selectedEntry().isEmpty();
    ui_->sbEditNumber->setEnabled(followed);
    aABDeleteNumber->setEnabled(followed);
}

void AddressBookPage::ListView3ColumnClick(int Column) {
    // Must be set before sorting, because ListView3Compare takes its column from here. A second
    // click on the same header does not reverse the order. Equal keys keep their places, so
    // sorting by phone and then by operator leaves each operator's entries in phone order.
    state_.SortColumn = Column;
    rows_->sortRows(
        [this](const QModelIndex& Item1, const QModelIndex& Item2) { return ListView3Compare(Item1, Item2); });
}

int AddressBookPage::ListView3Compare(const QModelIndex& Item1, const QModelIndex& Item2) const {
    // Column 0 is the caption, the others the sub-items phone, operator and region.
    const auto key = [this](const QModelIndex& item) {
        // sortRows passes indexes of column 0, so the sort column's cell is reached as a sibling.
        // The key is the text shown in the list, not the stored code.
        return item.siblingAtColumn(state_.SortColumn).data().toString();
    };
    return CompareSortKeys(key(Item1), key(Item2));
}

void AddressBookPage::ListView3ContextPopup(const QPoint& Pos) {
    // popup returns without waiting for a click, so the entries and groups are kept in members for
    // the handlers that run later. They stay as they were at this opening until the menu is opened
    // again.
    menuEntries_ = chosenEntries();
    // One reading for the whole book: Ctrl+A on thousands of entries opens the menu at once.
    const QHash<QString, QList<int>> memberships = GroupsOfEveryEntry();
    const ChosenEntriesMenu menu = MenuForChosenEntries(menuEntries_, NavigationGroups(),
                                                        [&](const QString& name) { return memberships.value(name); });
    menuGroups_ = menu.groups;
    miWriteToChosen->setText(menu.writeCaption);
    miWriteToChosen->setEnabled(menu.canWrite);
    pmGroups->setEnabled(menu.groupsEnabled);
    miExportContacts->setEnabled(rows_->rowCount() > 0);
    // Deletes the items of the last opening, whose data were positions in the previous
    // menuGroups_.
    pmGroups->clear();
    // This placeholder gets no data, which is how pmGroupsClick tells it from a group.
    if (menuGroups_.isEmpty()) pmGroups->addAction(kNoGroupsCaption)->setEnabled(false);
    const QIcon partly = PartlyCheckedIcon(*pmGroups);
    for (qsizetype i = 0; i < menuGroups_.size(); ++i) {
        const GroupChoice& choice = menuGroups_[i];
        QAction* item = pmGroups->addAction(choice.group.caption);
        // The item carries its position in menuGroups_, so that list must not change while the
        // menu can still be clicked.
        item->setData(i);
        item->setCheckable(true);
        item->setChecked(choice.state == Qt::Checked);
        if (choice.state == Qt::PartiallyChecked) item->setIcon(partly);
    }
    // A click gives the point under the pointer, the Menu key the current row's centre:
    // both in the list's viewport.
    pmAddressBook->popup(ui_->ListView3->viewport()->mapToGlobal(Pos));
}

bool AddressBookPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched != ui_->ListView3->viewport()) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Enter and move events both derive from QDropEvent, so one cast serves the two.
        auto* drag = static_cast<QDropEvent*>(event);
        if (ContactFileDropped(drag->mimeData()).isEmpty())
            drag->ignore();
        else
            drag->acceptProposedAction();
        // Ends the event here, so the view's own drag handling cannot overrule the answer just
        // given.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // The path is taken out now and copied into the queued call, because the drop's data
        // cannot be counted on once this event has ended.
        const QString path = ContactFileDropped(drop->mimeData());
        if (path.isEmpty()) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        // The import opens its dialogs once the drop has ended, so that the program the
        // file came from is not kept waiting for it.
        QMetaObject::invokeMethod(
            this, [this, path] { guard_([&] { emit importContacts(path); }); }, Qt::QueuedConnection);
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void AddressBookPage::pmGroupsClick(const QAction* Item) {
    const QVariant index = Item->data();
    if (!index.isValid()) return;
    // The click has already toggled the item's check mark, but that is not read. What counts is
    // the state recorded in menuGroups_ when the menu opened.
    ChooseGroup(menuEntries_, menuGroups_.at(index.toInt()));
}

QString AddressBookPage::selectedEntry() const {
    const QItemSelectionModel& choice = *ui_->ListView3->selectionModel();
    const QModelIndex current = ui_->ListView3->currentIndex();
    // The current row need not be chosen: Ctrl with a click can take it out of the choice. With
    // rows 2 and 5 chosen, current row 5 gives row 5, while current row 7 gives an empty name.
    // With row 2 alone chosen, row 2 is followed wherever the current row is.
    if (current.isValid() && choice.isRowSelected(current.row())) return current.siblingAtColumn(0).data().toString();
    const int only = onlyChosenRow(choice);
    return only >= 0 ? rows_->index(only, 0).data().toString() : QString();
}

QStringList AddressBookPage::chosenEntries() const {
    QModelIndexList chosen = ui_->ListView3->selectionModel()->selectedRows();
    // The selection lists its rows by how they were picked, not by position: picking row 7 and
    // then row 2 may give 7 first. Sorting restores the list's order, which writeToChosen
    // promises.
    std::sort(chosen.begin(), chosen.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList names;
    names.reserve(chosen.size());
    for (const QModelIndex& row : chosen) names.append(row.data().toString());
    return names;
}
