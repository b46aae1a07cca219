// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/EventGuard.h"

#include "platform/Cp1251.h"

QString ErrorBoxText(const QString& message) {
    if (message.isEmpty()) return message;
    const QByteArray last = Cp1251::fromUnicodeLossy(message.right(1));
    const bool sortsAboveFullStop = !last.isEmpty() && static_cast<unsigned char>(last.back()) > '.';
    return sortsAboveFullStop ? message + QLatin1Char('.') : message;
}

void EventGuard::report(const std::exception& failure) const noexcept {
    // ZelvanoError keeps its message as UTF-8, and so do the library's own texts.
    dialogs_->ErrorBox(ErrorBoxText(QString::fromUtf8(failure.what())));
}
