// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "addressbook/GroupMembership.h"

#include <QList>
#include <QString>
#include <QStringList>

// The lines zelvano-book lists things in.

// The fields separated by tabs and ended by LF, every control character in them (a tab,
// a line break) and every bidi character written out as EscapeControls writes it, so
// that a line is always one item of as many fields.
QString TabSeparated(const QStringList& fields);

// The captions of the groups of those kinds, in their order; a kind no group has shows
// as its number, so that nothing an entry holds is hidden.
QStringList GroupCaptions(const QList<int>& kinds, const QList<NavigationGroup>& groups);
