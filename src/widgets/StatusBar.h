// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessible>
#include <QList>
#include <QString>
#include <QWidget>

// A status bar of panels: each has a width and a text and is drawn with a lowered
// bevel; the last panel reaches the right edge whatever its width. Changes made
// between beginUpdate and endUpdate are drawn once, at the end. A message, while one
// is shown, covers the panels as one panel across the bar. A screen reader finds the
// text of each panel shown (StatusBarAccessible) and is told when it changes.
class TStatusBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDefaultPanelWidth = 50;

    explicit TStatusBar(QWidget* parent = nullptr);

    void beginUpdate();
    void endUpdate();

    void clearPanels();
    void addPanel(int width = kDefaultPanelWidth, const QString& text = QString());

    int panelCount() const { return static_cast<int>(panels_.size()); }
    int panelWidth(int index) const { return hasPanel(index) ? panels_.at(index).width : 0; }
    QString panelText(int index) const { return hasPanel(index) ? panels_.at(index).text : QString(); }
    // A panel the current layout lacks is not written.
    void setPanelText(int index, const QString& text);
    // Where the panel is drawn: its width less a gap of 2 pixels to the next panel;
    // the last one to the right edge. A panel whose text needs more room than its
    // width gives is widened to hold the whole text.
    QRect panelRect(int index) const;
    // Where the panel's text is written, inside its bevel.
    QRect textRect(int index) const;

    // Shows the text as one panel across the bar until clearMessage. The panels keep
    // their layout and may be written meanwhile; they show again when it is cleared.
    void showMessage(const QString& text);
    void clearMessage();

    // What the bar shows: the message's one panel while there is a message, else the
    // panels.
    int shownPanelCount() const { return message_.isEmpty() ? panelCount() : 1; }
    QString shownPanelText(int index) const;
    QRect shownPanelRect(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Panel {
        int width;
        QString text;
    };
    bool hasPanel(int index) const { return index >= 0 && index < panelCount(); }
    int shownWidth(int index) const;
    void changed();
    // Tells a screen reader that the panel's text (index), or the panels (-1), changed.
    void announce(QAccessible::Event event, int index = -1);

    QList<Panel> panels_;
    QString message_;
    int updateCount_ = 0;
    bool changedDuringUpdate_ = false;
};

// beginUpdate for its lifetime: endUpdate runs on every path, also when a step fails.
class StatusBarUpdate {
public:
    explicit StatusBarUpdate(TStatusBar& bar) : bar_(bar) { bar_.beginUpdate(); }
    ~StatusBarUpdate() { bar_.endUpdate(); }
    StatusBarUpdate(const StatusBarUpdate&) = delete;
    StatusBarUpdate& operator=(const StatusBarUpdate&) = delete;

private:
    TStatusBar& bar_;
};

// showMessage for its lifetime: the panels come back on every path, also when a step
// fails.
class StatusBarMessage {
public:
    StatusBarMessage(TStatusBar& bar, const QString& text) : bar_(bar) { bar_.showMessage(text); }
    ~StatusBarMessage() { bar_.clearMessage(); }
    StatusBarMessage(const StatusBarMessage&) = delete;
    StatusBarMessage& operator=(const StatusBarMessage&) = delete;

private:
    TStatusBar& bar_;
};
