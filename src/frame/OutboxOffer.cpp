// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame/OutboxOffer.h"

#include "platform/RussianPlural.h"

#include <QMessageBox>
#include <QPushButton>

// Turns the counts of leftover messages into a question and the pressed button into a choice;
// nothing is sent or deleted here, the caller acts on the answer. The uncertain messages are part
// of the waiting ones, not added to them: 3 and 1 give "В очереди 3 сообщения, в том числе 1 с
// неизвестной судьбой. Продолжить отправку?".
QString OutboxOfferText(int waiting, int uncertain) {
    const QString messages =
        RussianPlural(waiting, QStringLiteral("сообщение"), QStringLiteral("сообщения"), QStringLiteral("сообщений"));
    const QString ofThem =
        uncertain > 0 ? QStringLiteral(", в том числе %1 с неизвестной судьбой").arg(uncertain) : QString();
    return QStringLiteral("В очереди %1 %2%3. Продолжить отправку?").arg(waiting).arg(messages, ofThem);
}

OutboxOfferChoice AskOutboxOffer(QWidget* window, int waiting, int uncertain) {
    QMessageBox box(QMessageBox::Question, QStringLiteral(".: Zelvano :."), OutboxOfferText(waiting, uncertain),
                    QMessageBox::NoButton, window);
    box.setObjectName(QStringLiteral("OutboxOffer"));
    box.setWindowModality(Qt::WindowModal);
    QPushButton* resume = box.addButton(QStringLiteral("Продолжить"), QMessageBox::AcceptRole);
    resume->setObjectName(QStringLiteral("bContinue"));
    QPushButton* show = box.addButton(QStringLiteral("Показать"), QMessageBox::RejectRole);
    show->setObjectName(QStringLiteral("bShow"));
    QPushButton* discard = box.addButton(QStringLiteral("Удалить"), QMessageBox::DestructiveRole);
    discard->setObjectName(QStringLiteral("bDiscard"));
    box.setDefaultButton(resume);
    // Named outright, so that Esc and the close box count as a click on this button: dismissing
    // the box can neither resume the sending nor delete anything.
    box.setEscapeButton(show);
    box.exec();
    if (box.clickedButton() == resume) return OutboxOfferChoice::Continue;
    if (box.clickedButton() == discard) return OutboxOfferChoice::Discard;
    return OutboxOfferChoice::Show;
}
