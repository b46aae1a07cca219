// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/StatusBar.h"

#include <QFontMetrics>
#include <QImage>

#include <gtest/gtest.h>

// A panel holds its whole text: one whose text is wider than the panel is widened,
// and the panels after it move on; one whose text fits keeps its width.
TEST(StatusBar, APanelHoldsItsWholeText) {
    struct Panel {
        int width;
        QString text;
    };
    const QList<Panel> layouts[] = {
        {{100, QStringLiteral("Адресатов - 10000")}, {50, QString()}},
        {{130, QStringLiteral("Длина сообщения - 1000")}, {50, QStringLiteral("Количество SMS - 7")}},
        {{100, QStringLiteral("Адресатов - 5")}, {50, QString()}},
    };
    TStatusBar bar;
    bar.resize(514, 19);
    for (const QList<Panel>& layout : layouts) {
        SCOPED_TRACE(layout.first().text.toStdString());
        bar.clearPanels();
        for (const Panel& p : layout) bar.addPanel(p.width, p.text);
        const QFontMetrics metrics(bar.font());
        for (int i = 0; i < layout.size(); ++i) {
            EXPECT_GE(bar.textRect(i).width(), metrics.horizontalAdvance(layout[i].text)) << i;
            EXPECT_TRUE(bar.panelRect(i).contains(bar.textRect(i))) << i;
        }
        const bool fits = metrics.horizontalAdvance(layout[0].text) + 6 <= layout[0].width;
        if (fits) EXPECT_EQ(bar.panelRect(1).left(), layout[0].width);
        EXPECT_EQ(bar.panelRect(1).left(), bar.panelRect(0).right() + 3);
    }
}

namespace {

QImage drawn(TStatusBar& bar) { return bar.grab().toImage().convertToFormat(QImage::Format_RGB32); }

}  // namespace

// A message covers the panels as one panel across the bar: a panel written meanwhile
// does not show through, and once the message is cleared the panels show as written.
TEST(StatusBar, AMessageCoversThePanelsUntilCleared) {
    const auto laidOut = [](TStatusBar& bar, const QString& length) {
        bar.resize(514, 19);
        bar.clearPanels();
        bar.addPanel(130, length);
        bar.addPanel(50, QStringLiteral("Количество SMS - 1"));
    };
    TStatusBar bar;
    laidOut(bar, QStringLiteral("Длина сообщения - 5"));
    bar.showMessage(QStringLiteral("Отправка…"));
    const QImage covered = drawn(bar);
    EXPECT_EQ(bar.shownPanelCount(), 1);
    EXPECT_EQ(bar.shownPanelText(0), QStringLiteral("Отправка…"));
    EXPECT_EQ(bar.shownPanelRect(0), bar.rect());

    bar.setPanelText(0, QStringLiteral("Длина сообщения - 6"));
    EXPECT_EQ(drawn(bar), covered);
    bar.clearMessage();
    TStatusBar written;
    laidOut(written, QStringLiteral("Длина сообщения - 6"));
    EXPECT_EQ(drawn(bar), drawn(written));
    EXPECT_EQ(bar.shownPanelCount(), 2);
    EXPECT_EQ(bar.shownPanelText(0), QStringLiteral("Длина сообщения - 6"));
}
