// SPDX-License-Identifier: GPL-3.0-or-later
#include "addressbook/Recipient.h"

#include <QObject>
#include <QVariant>

namespace {

// Keeps a control's tag as a Qt property; an unset one reads as an invalid QVariant, giving 0.
constexpr char kTagProperty[] = "tag";

}  // namespace

int Tag(const QObject* control) { return control->property(kTagProperty).toInt(); }

void SetTag(QObject* control, int tag) { control->setProperty(kTagProperty, tag); }
