// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QWidget;

// Keeps tooltips off in a window: its controls' hints go to the status bar, and a
// hint shows as a tooltip only on a widget whose kHintShown property is true. An
// item view still shows the tooltips of its items (a caption cut at its edge).
class HintTooltips : public QObject {
public:
    static constexpr const char* kHintShown = "hintShown";

    // Lives as long as the window, whose child it becomes.
    explicit HintTooltips(QWidget* window);

protected:
    bool eventFilter(QObject* target, QEvent* event) override;

private:
    QWidget* window_;
};
