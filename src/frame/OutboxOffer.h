// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

// What the user does with the messages an earlier run left in the outbox.
enum class OutboxOfferChoice { Continue, Show, Discard };

// "В очереди N сообщений, в том числе M с неизвестной судьбой. Продолжить отправку?",
// the noun in its form for N, and without "в том числе" when M is 0.
QString OutboxOfferText(int waiting, int uncertain);

// Asks, in a box modal to the window, with the buttons "Продолжить", "Показать" and
// "Удалить". Esc and the close box show the list, the choice that changes nothing.
OutboxOfferChoice AskOutboxOffer(QWidget* window, int waiting, int uncertain);
