// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "addressbook/Recipient.h"
#include "frame/PageContext.h"

#include <QGroupBox>
#include <QList>

#include <memory>

class LoadedGateways;

class QAction;
class QMenu;

namespace Ui {
class RecipientPicker;
}

// The recipient picker of the new-message page: the group "Кому: " with the menu of
// address book names and the three fields it fills. It reads the address book each
// time the menu opens, and its fields keep the last choice whatever happens to the
// book meanwhile. An entry of one of the user's gateways shows the gateway's name where
// an operator's shows.
class RecipientPicker : public QGroupBox {
    Q_OBJECT

public:
    RecipientPicker(const PageContext& context, QWidget* parent);
    ~RecipientPicker() override;

    // What the fields show: with several recipients chosen, their names and count
    // (see recipients()).
    Recipient recipient() const;
    // Every recipient chosen: none, the one picked, or the several set.
    QList<Recipient> recipients() const;
    // Shows these recipients in the fields in the place of the choice: one as if picked
    // from the menu; several as "Иван, Пётр и ещё 3" and "5 адресатов", the whole list
    // in the tooltip and the accessible description. Picking from the menu replaces
    // them with one again. Tells recipientChosen.
    void setRecipients(const QList<Recipient>& recipients);

signals:
    // The item "Добавить номер..." was chosen: the window opens the address book's editor.
    void addNumberChosen();
    // A recipient was picked from the menu (the developers' entry or an address book
    // entry), also when reading the entry failed half-way.
    void recipientChosen();

private:
    void RxSpeedButton1Click();
    void pmNumbersPopup();
    // Runs the handler of the chosen item: SendAuthorClick, pmNumbersClick or AddNewNumberClick.
    void pmNumbersItemClick(const QAction* item);
    void pmNumbersClick(const QAction* Sender);
    void SendAuthorClick();
    void AddNewNumberClick();
    // Shows one recipient as picked, or several, in the fields.
    void showOne(const Recipient& recipient);
    void showSeveral(const QList<Recipient>& recipients);
    void leaveSeveral();

    std::unique_ptr<Ui::RecipientPicker> ui_;
    LoadedGateways& gateways_;
    int pickedCode_ = 0;
    // The recipients when several are chosen; empty otherwise.
    QList<Recipient> several_;
    QMenu* pmNumbers;
};
