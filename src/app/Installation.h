// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The installer's job: the install directory with its Data folder, the first
// signature file, the program's own files, and the value InstallDir that tells the
// program where all this is.

// A file the installer puts into the install directory (the help file, the icon).
struct InstalledFile {
    QString name;
    QByteArray content;
};

// $XDG_DATA_HOME/zelvano, else ~/.local/share/zelvano.
QString DefaultInstallDir();

// The directory as InstallDir names it: absolute, without a trailing separator.
QString InstallDirPath(const QString& installDir);

// Makes the installation in installDir and returns what it changed, one line each;
// nothing when everything was already in place. Data\Signatures.txt is written only
// when missing, never over the user's phrases, and so is the empty Data\Sent.log;
// the program's files are rewritten when their content differs. InstallDir is
// InstallDirPath. Fails with a ZelvanoError naming what could not be made, and before
// making anything when the registry file is damaged.
QStringList Install(const QString& installDir, const QList<InstalledFile>& files);
