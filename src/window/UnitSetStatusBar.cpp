/*
 * Replaces the status bar's panels with a page's own: each function hands its list to layOut,
 * which reaches the bar through FrmMain, so the main window must exist first.
 */
#include "window/UnitSetStatusBar.h"

#include "Main.h"
#include "widgets/StatusBar.h"

#include <initializer_list>

namespace {

struct PanelLayout {
    int width = TStatusBar::kDefaultPanelWidth;
    QString text;
};

void layOut(std::initializer_list<PanelLayout> panels) {
    TStatusBar& bar = FrmMain->statusBar();
    // Lives until layOut returns, so it spans the clearing and each addPanel.
    StatusBarUpdate update(bar);
    bar.clearPanels();
    for (const PanelLayout& p : panels) bar.addPanel(p.width, p.text);
}

}  // namespace

void SetStatusBarAbout() { layOut({PanelLayout{}}); }

void SetStatusBarOptions() { layOut({PanelLayout{}}); }

void SetStatusBarSent() { layOut({PanelLayout{}}); }

void SetStatusBarAddressBook() { layOut({{100, QString()}, PanelLayout{}}); }

void SetStatusBarNewMessage(const QString& lengthText, int count) {
    layOut({{130, QStringLiteral("Длина сообщения - ") + lengthText},
            {TStatusBar::kDefaultPanelWidth, QStringLiteral("Количество SMS - %1").arg(count)}});
}
