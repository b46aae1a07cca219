// SPDX-License-Identifier: GPL-3.0-or-later
#include "addressbook/RecipientPickerTexts.h"

#include "addressbook/Recipient.h"
#include "platform/EscapeControls.h"
#include "platform/RussianPlural.h"

#include <QStringList>

// Builds the texts that stand in the recipient fields and their tooltip when several recipients
// are chosen. The functions keep no state. Names pass through ControlsAsBlanks before they are
// joined, so a line break inside a name cannot split a line.
QString RecipientCountText(int count) {
    return QString::number(count) + QLatin1Char(' ') +
           RussianPlural(count, QStringLiteral("адресат"), QStringLiteral("адресата"), QStringLiteral("адресатов"));
}

QString RecipientNamesText(const QList<Recipient>& recipients) {
    QStringList shown;
    for (qsizetype i = 0; i < recipients.size() && i < 2; ++i) shown.append(ControlsAsBlanks(recipients[i].name));
    QString text = shown.join(QStringLiteral(", "));
    if (recipients.size() > 2) text += QStringLiteral(" и ещё %1").arg(recipients.size() - 2);
    return text;
}

QString RecipientListText(const QList<Recipient>& recipients, int maxLines) {
    QStringList lines;
    // A list that is too long gives up its last line to the count: 250 recipients with maxLines
    // 100 show 99 names, then 151 more.
    const qsizetype shown = recipients.size() > maxLines ? maxLines - 1 : recipients.size();
    lines.reserve(shown + 1);
    for (qsizetype i = 0; i < shown; ++i)
        lines.append(QStringLiteral("%1 (%2)").arg(ControlsAsBlanks(recipients[i].name), recipients[i].number));
    if (shown < recipients.size()) lines.append(QStringLiteral("… и ещё %1").arg(recipients.size() - shown));
    return lines.join(QLatin1Char('\n'));
}
