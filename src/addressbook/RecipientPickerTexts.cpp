// SPDX-License-Identifier: GPL-3.0-or-later
#include "addressbook/RecipientPickerTexts.h"

#include "addressbook/Recipient.h"

#include <QStringList>

namespace {

// The noun's form after the number: one for 1, 21, 31…; another for 2 to 4, 22 to 24…;
// the third for the rest, and for 11 to 14 whatever their last digit.
QString recipientNoun(int count) {
    const int lastTwo = count % 100;
    const int last = count % 10;
    if (lastTwo >= 11 && lastTwo <= 14) return QStringLiteral("адресатов");
    if (last == 1) return QStringLiteral("адресат");
    if (last >= 2 && last <= 4) return QStringLiteral("адресата");
    return QStringLiteral("адресатов");
}

// A name on one line, whatever the registry holds: a control character (a line break,
// a tab) shows as a blank.
QString oneLine(QString name) {
    for (QChar& c : name)
        if (c.category() == QChar::Other_Control) c = QLatin1Char(' ');
    return name;
}

}  // namespace

QString RecipientCountText(int count) { return QString::number(count) + QLatin1Char(' ') + recipientNoun(count); }

QString RecipientNamesText(const QList<Recipient>& recipients) {
    QStringList shown;
    for (qsizetype i = 0; i < recipients.size() && i < 2; ++i) shown.append(oneLine(recipients[i].name));
    QString text = shown.join(QStringLiteral(", "));
    if (recipients.size() > 2) text += QStringLiteral(" и ещё %1").arg(recipients.size() - 2);
    return text;
}

QString RecipientListText(const QList<Recipient>& recipients, int maxLines) {
    QStringList lines;
    const qsizetype shown = recipients.size() > maxLines ? maxLines - 1 : recipients.size();
    lines.reserve(shown + 1);
    for (qsizetype i = 0; i < shown; ++i)
        lines.append(QStringLiteral("%1 (%2)").arg(oneLine(recipients[i].name), recipients[i].number));
    if (shown < recipients.size()) lines.append(QStringLiteral("… и ещё %1").arg(recipients.size() - shown));
    return lines.join(QLatin1Char('\n'));
}
