// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "addressbook/ChosenEntriesMenu.h"
#include "frame/PageContext.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class AddressBookListModel;
class LoadedGateways;
class QAction;
class QMenu;
class QModelIndex;
class QPoint;

namespace Ui {
class AddressBookPage;
}

// The address book page: the list of entries, the editor panel and their handlers.
// The editor's operator list offers the user's gateways after the fourteen operators;
// such an entry stores the gateway's id as its OperatorCode.
// It and the recipient picker meet only in the store, which each reads when it is
// shown.
// The list takes several rows at once (Ctrl and Shift with a click or the arrows,
// Ctrl+A); the editor, the status bar's description and the edit and delete buttons
// follow the current row. The list's context menu writes to the chosen entries and
// puts them into the navigation groups or takes them out, and offers the import and
// export of contacts, which the window carries out; a contacts file dropped on the
// list is imported the same way.
class AddressBookPage : public QWidget {
    Q_OBJECT

public:
    AddressBookPage(const PageContext& context, QWidget* parent);
    ~AddressBookPage() override;

    // The page's own state besides its controls. The editor counts as open while
    // Panel6 is shown.
    struct State {
        bool AddMode = false;     // the editor adds an entry (true) or changes EditedEntryName's (false)
        QString EditedEntryName;  // the name the changed entry had when the editor loaded it
        int SortColumn = 0;       // the column whose header was clicked last: the sort key
    };
    const State& state() const { return state_; }

    // The page's show handler: the window runs it each time the page becomes the page
    // shown.
    void tsAddressBookShow();
    // Opens the editor for adding; also the recipient menu's "Добавить номер...".
    void sbAddNumberClick();

signals:
    // The context menu's "Написать выбранным (N)" was chosen: the entries' names in the
    // order of the list.
    void writeToChosen(const QStringList& names);
    // The context menu's "Импорт контактов…" (an empty path: the user picks the file)
    // or a contacts file dropped on the list (its path).
    void importContacts(const QString& path);
    // The context menu's "Экспорт контактов…".
    void exportContacts();

protected:
    // Drops on the list: one contacts file is taken, anything else refused.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Refills ListView3 from the store and gives the number of entries.
    int LoadAddressBookList();
    void LoadEntryIntoEditor(const QString& Name);
    void FillCityList(int Family);
    // The fourteen operators' list followed by the user's gateways loaded now.
    void LoadOperatorList();
    // The id of the user's gateway chosen in the operator list; 0 for none.
    int chosenGateway() const;
    // A gateway has no cities: the list is empty and disabled.
    void ShowGatewayCities();
    void cbOperatorChange();
    void sbEditNumberClick();
    void sbCancelEditClick();
    void aABApplyUpdate();
    void aABApplyExecute();
    void aABDeleteNumberExecute();
    void aHelpPhoneFormatExecute();
    void ListView3Change(const QModelIndex& Item);
    void ListView3SelectItem(const QModelIndex& Item, bool Selected);
    // The current row moved, within the choice or with it.
    void currentRowChange();
    // Edit and delete work on the entry the editor follows, when there is one.
    void enableEntryButtons();
    void ListView3ColumnClick(int Column);
    int ListView3Compare(const QModelIndex& Item1, const QModelIndex& Item2) const;
    // The list's context menu, for the entries chosen when it opens.
    void ListView3ContextPopup(const QPoint& Pos);
    void pmGroupsClick(const QAction* Item);
    // The entry the editor and the status bar follow: the current row's when it is
    // chosen, else the only chosen row's; empty when neither.
    QString selectedEntry() const;
    // The names of the chosen rows, in the order of the list.
    QStringList chosenEntries() const;

    std::unique_ptr<Ui::AddressBookPage> ui_;
    PlatformServices services_;
    TStatusBar& statusBar_;
    LoadedGateways& gateways_;
    EventGuard guard_;
    State state_;
    // The entry the status bar describes since the list was filled: a change of the
    // choice that keeps it needs no new reading.
    QString shownEntry_;
    AddressBookListModel* rows_;
    QAction* aABApply;
    QAction* aABDeleteNumber;
    QAction* aHelpPhoneFormat;
    QMenu* pmAddressBook;
    QAction* miWriteToChosen;
    QMenu* pmGroups;
    QAction* miImportContacts;
    QAction* miExportContacts;
    // The entries and the groups' items of the context menu's last opening.
    QStringList menuEntries_;
    QList<GroupChoice> menuGroups_;
};
