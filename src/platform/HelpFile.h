// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The program's help file "Zelvano.hlp": UTF-8 text in a small HTML-based format of
// our own. One <zelvano-help title="..."> element holds the topics; each topic is
//
//   <topic context="1010" title="Формат телефонных номеров">
//   ... HTML body; <a href="topic:1000">...</a> links to another topic ...
//   </topic>
//
// Context numbers are decimal and unique. Text outside the topics and <!-- comments -->
// are ignored.

struct HelpTopic {
    int context = 0;
    QString title;
    QString body;  // HTML
};

struct HelpFile {
    QString title;
    QList<HelpTopic> topics;  // in file order

    const HelpTopic* topic(int context) const;
    // The pages the help window shows: the contents lists every topic as a link
    // "topic:<context>"; a topic page is its title over its body.
    QString contentsHtml() const;
    QString topicHtml(const HelpTopic& topic) const;
};

// Fails with a ZelvanoError that says what is wrong and where.
HelpFile ParseHelpFile(const QString& text);

// Reads and parses the file; fails with "Cannot open file <path>" or with the parse
// failure naming the file.
HelpFile LoadHelpFile(const QString& path);

// Where the program looks for its help file, in this order: the install directory
// (the value InstallDir, as the installer wrote it), the installed data folder
// (share/zelvano beside the program's bin folder), the program's own folder (the
// build tree keeps a copy there).
QStringList HelpSearchDirectories();

// The first of the directories that holds the file, as a full path; empty if none does.
QString FindHelpFile(const QString& fileName, const QStringList& directories);
