#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// How a program run to its end finished: its exit status (-1 when it crashed) and
// what it wrote, as UTF-8.
struct FinishedProgram {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the program with the arguments, in the working directory when one is given;
// the test fails when it does not finish within 20 s.
inline FinishedProgram RunProgram(const QString& program, const QStringList& arguments,
                                  const QString& workingDirectory = QString()) {
    QProcess process;
    if (!workingDirectory.isEmpty()) process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(20'000)) << program.toStdString();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}
