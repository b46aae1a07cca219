// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

// A label, or a picture, that reports a click: a press and a release of the left
// button over it.
class ClickLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};
