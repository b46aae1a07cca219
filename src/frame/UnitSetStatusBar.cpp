// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame/UnitSetStatusBar.h"

#include "widgets/StatusBar.h"

#include <initializer_list>

namespace {

struct PanelLayout {
    int width = TStatusBar::kDefaultPanelWidth;
    QString text;
};

void layOut(TStatusBar& bar, std::initializer_list<PanelLayout> panels) {
    StatusBarUpdate update(bar);
    bar.clearPanels();
    for (const PanelLayout& p : panels) bar.addPanel(p.width, p.text);
}

}  // namespace

void SetStatusBarAbout(TStatusBar& bar) { layOut(bar, {PanelLayout{}}); }

void SetStatusBarOptions(TStatusBar& bar) { layOut(bar, {PanelLayout{}}); }

void SetStatusBarSent(TStatusBar& bar) { layOut(bar, {PanelLayout{}}); }

void SetStatusBarAddressBook(TStatusBar& bar) { layOut(bar, {{100, QString()}, PanelLayout{}}); }

void SetStatusBarNewMessage(TStatusBar& bar, const QString& lengthText, const QString& countText) {
    // "Количество SMS" with Latin letters, unlike the editor's "Количество СМС": the two
    // texts differed so in the original, and both stay.
    layOut(bar, {{130, QStringLiteral("Длина сообщения - ") + lengthText},
                 {TStatusBar::kDefaultPanelWidth, QStringLiteral("Количество SMS - ") + countText}});
}
