// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaType>
#include <QString>

// The record every node of the navigation tree carries: its caption, as the window
// caption uses it, and its kind, the key the navigation routes by.
struct TTNIndex {
    QString Caption;
    int Kind = 0;
};
Q_DECLARE_METATYPE(TTNIndex)

// The kinds of the built-in nodes; a group node's kind is its registry value's name.
enum NodeKind : int {
    kRootNode = 0,
    kSentNode = 3,
    kOptionsNode = 5,
    kNewMessageNode = 6,
    kAddressBookNode = 100,
};
