// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The desktop's dialogs that choose a file to open or a place to save one, behind one
// interface so that tests can answer them from a script. Filters are given as the
// dialogs show them: "Контакты (*.vcf *.vcard *.csv)".
class FileChooser {
public:
    virtual ~FileChooser() = default;

    // The existing file the user chose; empty when they cancelled.
    virtual QString OpenFileName(const QString& title, const QStringList& filters) = 0;

    struct SaveChoice {
        QString path;    // empty when the user cancelled
        int filter = 0;  // the index of the filter chosen
    };
    // Where to save, starting with suggestedName; the dialog itself asks before a file
    // is overwritten.
    virtual SaveChoice SaveFileName(const QString& title, const QStringList& filters,
                                    const QString& suggestedName) = 0;
};
