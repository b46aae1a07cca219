// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ToolOutput.h"

#include "platform/EscapeControls.h"

#include <QStringList>

#include <cerrno>
#include <cstdio>

namespace {

bool writeWhole(std::FILE* stream, const QByteArray& bytes) {
    return std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream) ==
               static_cast<size_t>(bytes.size()) &&
           std::fflush(stream) == 0;
}

// The first line with something on it, enough for the reader to know the text; a
// request's lines end in CR, which goes with the spaces around.
QString firstLineOf(const QByteArray& bytes) {
    for (const QString& line : QString::fromUtf8(bytes).split(QLatin1Char('\n')))
        if (const QString text = line.trimmed(); !text.isEmpty()) return text;
    return {};
}

}  // namespace

ToolOutput::ToolOutput(Text text) : text_(text) {}

QByteArray ToolOutput::encoded(const QString& text) const {
    return (text_ == Text::ControlsEscaped ? EscapeControls(text, LineBreaks::Kept) : text).toUtf8();
}

bool ToolOutput::out(const QString& text) { return outBytes(encoded(text)); }

bool ToolOutput::outBytes(const QByteArray& bytes) {
    if (!failureReason_) {
        if (writeWhole(stdout, bytes)) return true;
        failureReason_ = qt_error_string(errno);
    }
    // A text of blank lines alone (as a listing may start with) would name nothing.
    if (unwritten_.isEmpty()) unwritten_ = firstLineOf(bytes);
    return false;
}

void ToolOutput::err(const QString& text) { writeWhole(stderr, encoded(text)); }

int ToolOutput::exitCode(int exitCode) {
    if (!failureReason_) return exitCode;
    err(QStringLiteral("Не удалось записать в стандартный вывод «%1»: %2\n").arg(unwritten_, *failureReason_));
    return kOutputFailed;
}
