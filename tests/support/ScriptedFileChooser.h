// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileChooser.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

// A FileChooser double: records what each dialog was asked to show and answers from a
// script given in advance; an empty answer is the user's cancel. A dialog with no
// scripted answer fails the test with an exception instead of blocking.
class ScriptedFileChooser : public FileChooser {
public:
    struct Asked {
        QString title;
        QStringList filters;
        QString suggestedName;  // empty for an open dialog
    };

    void answerOpen(const QString& path) { opens_.append(path); }
    void answerSave(const QString& path, int filter) { saves_.append({path, filter}); }

    QString OpenFileName(const QString& title, const QStringList& filters) override {
        asked.append({title, filters, {}});
        if (opens_.isEmpty()) throw std::logic_error("ScriptedFileChooser: an open dialog the test did not script");
        return opens_.takeFirst();
    }

    SaveChoice SaveFileName(const QString& title, const QStringList& filters, const QString& suggestedName) override {
        asked.append({title, filters, suggestedName});
        if (saves_.isEmpty()) throw std::logic_error("ScriptedFileChooser: a save dialog the test did not script");
        return saves_.takeFirst();
    }

    QList<Asked> asked;

private:
    QStringList opens_;
    QList<SaveChoice> saves_;
};
