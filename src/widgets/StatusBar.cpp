// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/StatusBar.h"

#include "platform/Fonts.h"
#include "widgets/StatusBarAccessible.h"

#include <qdrawutil.h>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int kPanelGap = 2;
constexpr int kTextMargin = 2;
constexpr int kBevel = 1;
}  // namespace

// The status bar writes in the system's narrow status font (Tahoma where there is one),
// not in the window's Verdana: "Длина сообщения - 160" fits its 130-pixel panel.
TStatusBar::TStatusBar(QWidget* parent) : QWidget(parent) {
    // Called for every bar, though the factory is installed only once.
    InstallStatusBarAccessibility();
    setFont(
        FontOf({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")}, 11));
}

void TStatusBar::beginUpdate() { ++updateCount_; }

void TStatusBar::endUpdate() {
    // Pairs may nest: after two beginUpdate calls the first endUpdate only lowers the count to 1,
    // and the second repaints if anything changed. An endUpdate without its beginUpdate does
    // nothing.
    if (updateCount_ > 0 && --updateCount_ == 0 && changedDuringUpdate_) {
        changedDuringUpdate_ = false;
        update();
    }
}

void TStatusBar::changed() {
    if (updateCount_ > 0)
        changedDuringUpdate_ = true;
    else
        update();
}

void TStatusBar::clearPanels() {
    panels_.clear();
    changed();
    // Screen readers are told at once, even between beginUpdate and endUpdate; only the drawing
    // waits.
    announce(QAccessible::ObjectReorder);
}

void TStatusBar::addPanel(int width, const QString& text) {
    panels_.append({width, text});
    changed();
    announce(QAccessible::ObjectReorder);
}

void TStatusBar::setPanelText(int index, const QString& text) {
    // The index check must come first, since the text comparison reads the panel. An equal text
    // causes neither a repaint nor an announcement.
    if (!hasPanel(index) || panels_[index].text == text) return;
    panels_[index].text = text;
    changed();
    if (message_.isEmpty()) announce(QAccessible::NameChanged, index);  // else the message covers it
}

void TStatusBar::announce(QAccessible::Event event, int index) {
    if (!QAccessible::isActive()) return;  // no screen reader: nobody to tell
    QAccessibleEvent change(this, event);
    // With index -1 the event concerns the bar itself, not one of its panels.
    change.setChild(index);
    QAccessible::updateAccessibility(&change);
}

void TStatusBar::showMessage(const QString& text) {
    if (message_ == text) return;
    message_ = text;
    changed();
    // A message changes how many panels are shown, say from 3 to 1, so the whole set is announced.
    announce(QAccessible::ObjectReorder);
}

// An empty message counts as none.
void TStatusBar::clearMessage() { showMessage(QString()); }

QString TStatusBar::shownPanelText(int index) const {
    return message_.isEmpty() ? panelText(index) : index == 0 ? message_ : QString();
}

QRect TStatusBar::shownPanelRect(int index) const {
    if (message_.isEmpty()) return panelRect(index);
    return index == 0 ? rect() : QRect();
}

// The index must be that of an existing panel. A text 140 pixels wide in a panel of 130 needs 140
// + 4 + 2 = 146, so the panel grows to 146; one of 100 needs 106 and leaves it at 130.
int TStatusBar::shownWidth(int index) const {
    const Panel& panel = panels_.at(index);
    const int needed = fontMetrics().horizontalAdvance(panel.text) + 2 * kTextMargin + kPanelGap;
    return std::max(panel.width, needed);
}

QRect TStatusBar::panelRect(int index) const {
    int left = 0;
    for (int i = 0; i < index; ++i) left += shownWidth(i);
    const bool last = index == panelCount() - 1;
    // Both corners are inclusive. In a bar 400 wide, panels of 130 and 50 with short texts span 0
    // to 127 and 130 to 399.
    const int right = last ? width() - 1 : left + shownWidth(index) - 1 - kPanelGap;
    return QRect(QPoint(left, 0), QPoint(right, height() - 1));
}

QRect TStatusBar::textRect(int index) const {
    return panelRect(index).adjusted(kTextMargin, kBevel, -kTextMargin, -kBevel);
}

void TStatusBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int i = 0; i < shownPanelCount(); ++i) {
        const QRect r = shownPanelRect(i);
        qDrawShadePanel(&painter, r, palette(), true, kBevel);
        // The same inset as in textRect, but taken from the shown rectangle, so that it serves a
        // message too.
        const QRect text = r.adjusted(kTextMargin, kBevel, -kTextMargin, -kBevel);
        painter.save();
        // A text too long for its panel, such as a long message, is cut here; restore lifts the
        // clip before the next bevel is drawn.
        painter.setClipRect(text);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownPanelText(i));
        painter.restore();
    }
}
