// SPDX-License-Identifier: GPL-3.0-or-later
#include "addressbook/ContactFileDrop.h"

#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

// What a drop on the address book list carries, and the path the import takes from
// it: one local contacts file, anything else nothing.
TEST(ContactFileDropTest, OnlyOneLocalContactsFileIsTaken) {
    const struct {
        // The urls and text go into the mime data, and taken is the path expected back, where {}
        // stands for an empty string. The rows fix that the suffix is compared without regard to
        // case (EXPORT.VCF, book.Csv), and that a file named just "vcf" has no suffix and is
        // refused.
        QList<QUrl> urls;
        QString text;
        QString taken;
    } cases[] = {
        {{QUrl::fromLocalFile(QStringLiteral("/home/u/Контакты.vcf"))}, {}, QStringLiteral("/home/u/Контакты.vcf")},
        {{QUrl::fromLocalFile(QStringLiteral("/home/u/EXPORT.VCF"))}, {}, QStringLiteral("/home/u/EXPORT.VCF")},
        {{QUrl::fromLocalFile(QStringLiteral("/home/u/a.vcard"))}, {}, QStringLiteral("/home/u/a.vcard")},
        {{QUrl::fromLocalFile(QStringLiteral("/home/u/book.Csv"))}, {}, QStringLiteral("/home/u/book.Csv")},
        {{QUrl::fromLocalFile(QStringLiteral("/home/u/notes.txt"))}, {}, {}},
        {{QUrl::fromLocalFile(QStringLiteral("/home/u/vcf"))}, {}, {}},
        {{QUrl::fromLocalFile(QStringLiteral("/home/u/a.vcf")), QUrl::fromLocalFile(QStringLiteral("/home/u/b.vcf"))},
         {},
         {}},
        {{QUrl(QStringLiteral("https://example.org/a.vcf"))}, {}, {}},
        {{}, QStringLiteral("/home/u/a.vcf"), {}},
    };
    for (const auto& c : cases) {
        QMimeData data;
        // A setter is skipped for an empty value, so the text row carries no URL format at all
        // rather than an empty URL list.
        if (!c.urls.isEmpty()) data.setUrls(c.urls);
        if (!c.text.isEmpty()) data.setText(c.text);
        // value(0) yields a default QUrl for an empty list, so the text row can still build its
        // failure label.
        EXPECT_EQ(ContactFileDropped(&data), c.taken) << c.urls.value(0).toString().toStdString();
    }
    EXPECT_EQ(ContactFileDropped(nullptr), QString());
}
