// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// How a program run to its end finished: its exit status (-1 when it crashed or did
// not end in time) and what it wrote, as UTF-8.
struct FinishedProgram {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the program with the arguments in the environment, in the working directory
// when one is given, with standard output into the file when one is given (such as
// /dev/full, which takes nothing); the test fails when it does not finish within 30 s.
inline FinishedProgram RunProgram(const QString& program, const QStringList& arguments,
                                  const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                                  const QString& workingDirectory = QString(),
                                  const QString& standardOutputFile = QString()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty()) process.setWorkingDirectory(workingDirectory);
    if (!standardOutputFile.isEmpty()) process.setStandardOutputFile(standardOutputFile);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(30'000)) << program.toStdString();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}
