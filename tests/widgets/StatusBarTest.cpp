#include "widgets/StatusBar.h"

#include <QFontMetrics>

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
