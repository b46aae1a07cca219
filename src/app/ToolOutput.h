// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What a command-line tool writes on standard output and standard error, as UTF-8.
// A script reads standard output: one that does not take what is written (a full disk,
// say) is a failure the script must hear of, so the tool then ends with 1
// and says on standard error what was not written.
class ToolOutput {
public:
    enum class Text {
        AsItIs,           // the text's own characters
        ControlsEscaped,  // every control character but LF written out (EscapeControls)
    };

    // Exit status of a tool whose standard output failed.
    static constexpr int kOutputFailed = 1;

    explicit ToolOutput(Text text);

    // Writes the text to standard output and flushes it; false when it was not taken
    // whole. After a failure nothing more is written there.
    bool out(const QString& text);
    // The same for bytes that are written as they are, whatever the Text.
    bool outBytes(const QByteArray& bytes);
    // Writes to standard error: a failure there has nowhere left to be told.
    void err(const QString& text);

    // The tool's exit status: `exitCode`, or kOutputFailed once standard output has
    // failed, after saying on standard error the first line it did not take and why.
    int exitCode(int exitCode);

private:
    QByteArray encoded(const QString& text) const;

    Text text_;
    std::optional<QString> failureReason_;  // why standard output failed, once it has
    QString unwritten_;                     // the first line it did not take
};
