// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/HelpFile.h"

#include "platform/Paths.h"
#include "platform/ZelvanoError.h"
#include "platform/registry/Registry.h"
#include "platform/registry/SettingsKey.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace {

// Turns the help file's text into topics, renders them as HTML pages and finds the file on disk.
// LoadHelpFile reads the file and passes its text to ParseHelpFile, which blanks the comments
// first and then walks the topics in order, throwing a ZelvanoError at the first fault.
// FindHelpFile takes the first match, so the order in which HelpSearchDirectories lists the
// directories decides which copy is used.
QString decodeAttribute(QString value) {
    value.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    value.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    value.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    // The ampersand comes last, so that a text is decoded only once: "&amp;lt;" becomes "&lt;" and
    // not "<".
    value.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return value;
}

QHash<QString, QString> attributesOf(const QString& tagInside) {
    // Only values in double quotes match. The backslash before the last quote keeps the bracket
    // and quote from ending the raw string early.
    static const QRegularExpression attribute(QStringLiteral(R"(([A-Za-z-]+)\s*=\s*"([^"]*)\")"));
    QHash<QString, QString> result;
    for (auto it = attribute.globalMatch(tagInside); it.hasNext();) {
        const auto m = it.next();
        // Names are looked up in lower case; of a repeated attribute the last value stays.
        result.insert(m.captured(1).toLower(), decodeAttribute(m.captured(2)));
    }
    return result;
}

// Counts the line breaks before the position, so a position in the first line gives 1.
int lineOf(const QString& text, qsizetype position) {
    return static_cast<int>(QStringView(text).left(position).count(QLatin1Char('\n'))) + 1;
}

// Comments blanked out, line breaks kept, so that positions still give the right line.
QString withoutComments(QString text) {
    // The shortest match ends a comment at its first "-->"; one that is never closed does not
    // match and stays in the text.
    static const QRegularExpression comment(QStringLiteral("<!--.*?-->"),
                                            QRegularExpression::DotMatchesEverythingOption);
    for (auto it = comment.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        for (qsizetype i = m.capturedStart(); i < m.capturedEnd(); ++i)
            if (text[i] != QLatin1Char('\n')) text[i] = QLatin1Char(' ');
    }
    return text;
}

// The text must be the one the position was found in, with the file's line breaks intact.
[[noreturn]] void fail(const QString& text, qsizetype position, const QString& what) {
    throw ZelvanoError(QStringLiteral("строка %1: %2").arg(lineOf(text, position)).arg(what));
}

}  // namespace

// The pointer leads into the topics list, so it holds only while that list is unchanged.
const HelpTopic* HelpFile::topic(int context) const {
    for (const HelpTopic& t : topics)
        if (t.context == context) return &t;
    return nullptr;
}

QString HelpFile::contentsHtml() const {
    QString html = QStringLiteral("<h2>%1</h2>\n<ul>\n").arg(title.toHtmlEscaped());
    for (const HelpTopic& t : topics)
        html += QStringLiteral("<li><a href=\"topic:%1\">%2</a></li>\n").arg(t.context).arg(t.title.toHtmlEscaped());
    return html + QStringLiteral("</ul>\n");
}

QString HelpFile::topicHtml(const HelpTopic& t) const {
    // The title is plain text and is escaped; the body is HTML already. Both are filled in by one
    // call, so a "%2" inside the title stays as it is.
    return QStringLiteral("<h2>%1</h2>\n%2").arg(t.title.toHtmlEscaped(), t.body);
}

HelpFile ParseHelpFile(const QString& fileText) {
    const QString text = withoutComments(fileText);
    // A tag ends at the first ">", even inside quotes, so a title has to write that character as
    // "&gt;".
    static const QRegularExpression root(QStringLiteral(R"(<zelvano-help\b([^>]*)>)"));
    static const QRegularExpression topicStart(QStringLiteral(R"(<topic\b([^>]*)>)"));
    static const QString topicEnd = QStringLiteral("</topic>");

    const auto rootMatch = root.match(text);
    if (!rootMatch.hasMatch()) throw ZelvanoError(QStringLiteral("нет элемента <zelvano-help>"));
    HelpFile file;
    file.title = attributesOf(rootMatch.captured(1)).value(QStringLiteral("title")).trimmed();

    QSet<int> seen;
    qsizetype position = rootMatch.capturedEnd();
    for (auto m = topicStart.match(text, position); m.hasMatch(); m = topicStart.match(text, position)) {
        const auto attributes = attributesOf(m.captured(1));
        bool isNumber = false;
        // A missing attribute gives an empty string, which toInt refuses, so it fails just as
        // "abc" does.
        const int context = attributes.value(QStringLiteral("context")).toInt(&isNumber);
        if (!isNumber) fail(text, m.capturedStart(), QStringLiteral("у раздела нет номера (context)"));
        if (seen.contains(context)) fail(text, m.capturedStart(), QStringLiteral("раздел %1 повторяется").arg(context));
        const QString title = attributes.value(QStringLiteral("title")).trimmed();
        if (title.isEmpty()) fail(text, m.capturedStart(), QStringLiteral("у раздела %1 нет заголовка").arg(context));

        const qsizetype end = text.indexOf(topicEnd, m.capturedEnd());
        // Without this look ahead, an unclosed topic would run on to the closing tag of the next
        // one and swallow it.
        const auto next = topicStart.match(text, m.capturedEnd());
        if (end < 0 || (next.hasMatch() && next.capturedStart() < end))
            fail(text, m.capturedStart(), QStringLiteral("раздел %1 не закрыт (</topic>)").arg(context));

        seen.insert(context);
        file.topics.append({context, title, text.mid(m.capturedEnd(), end - m.capturedEnd()).trimmed()});
        // The search goes on behind the closing tag, which skips whatever stands between topics.
        position = end + topicEnd.size();
    }
    return file;
}

HelpFile LoadHelpFile(const QString& path) {
    QFile f(path);
    // Thrown outside the try block, so this message is not wrapped as a damaged file.
    if (!f.open(QIODevice::ReadOnly)) throw ZelvanoError(QStringLiteral("Cannot open file %1").arg(path));
    try {
        return ParseHelpFile(QString::fromUtf8(f.readAll()));
    } catch (const ZelvanoError& e) {
        throw ZelvanoError(QStringLiteral("Файл справки %1 повреждён: %2").arg(path, e.message()));
    }
}

QStringList HelpSearchDirectories() {
    QStringList directories;
    Registry reg(RootKey::CurrentUser);
    const auto isString = [&reg] {
        const RegType type = reg.getDataType(kInstallDirValue);
        return type == RegType::String || type == RegType::ExpandString;
    };
    // The key must be open before isString asks for the value's type; a missing key or a value of
    // another type just leaves this directory out.
    if (reg.openKeyReadOnly(kSettingsKey) && isString()) {
        const QString installDir = reg.readString(kInstallDirValue);
        if (!installDir.isEmpty()) directories.append(NativePath(installDir));
    }
    const QString programDir = QCoreApplication::applicationDirPath();
    directories.append(programDir + QStringLiteral("/" ZELVANO_DATA_DIR_FROM_BIN));
    directories.append(programDir);
    return directories;
}

QString FindHelpFile(const QString& fileName, const QStringList& directories) {
    for (const QString& dir : directories) {
        const QFileInfo candidate(dir + QLatin1Char('/') + fileName);
        // A directory of the same name is passed over.
        if (candidate.isFile()) return candidate.absoluteFilePath();
    }
    return QString();
}
