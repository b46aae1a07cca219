// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateways/GatewayTemplate.h"

#include "platform/ZelvanoError.h"

namespace {

// Splits a gateway file's text once into literal and placeholder pieces, and later joins them with
// the values of one send. Parse checks the syntax and the names, so the one failure left to Render
// itself is a secret without a value. As values go in after the split, braces inside a message are
// plain text and are never expanded. Names are checked against ASCII ranges, which keeps out
// letters and digits of other scripts.
bool isNameChar(QChar c) {
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
}

const QString kSecretPrefix = QStringLiteral("secret:");

}  // namespace

bool IsSecretName(const QString& name) {
    if (name.isEmpty() || name.size() > kSecretNameMaxLength) return false;
    for (const QChar c : name)
        if (!isNameChar(c)) return false;
    return true;
}

// Walks the text once, gathering literal characters until a placeholder ends the run. In
// "{{{number}}}" the first two braces give a literal "{", then comes the placeholder, and the last
// two braces give "}", so the number 123 renders as "{123}".
GatewayTemplate GatewayTemplate::Parse(const QString& source) {
    GatewayTemplate parsed;
    QString literal;
    // Empty runs are dropped: neighbouring placeholders get no blank piece between them, and an
    // empty source gives no pieces.
    const auto flush = [&] {
        if (!literal.isEmpty()) parsed.pieces_.append({TemplatePiece::Kind::Literal, literal});
        literal.clear();
    };
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source.at(i);
        // The bounds check keeps a brace at the very end from looking past the text; it counts as
        // single.
        const bool doubled = i + 1 < source.size() && source.at(i + 1) == c;
        if (c == QLatin1Char('}')) {
            if (!doubled) throw ZelvanoError(QStringLiteral("одиночная «}»: фигурную скобку пишите как «}}»"));
            literal += c;
            ++i;
        } else if (c != QLatin1Char('{')) {
            literal += c;
        } else if (doubled) {
            literal += c;
            ++i;
        } else {
            const qsizetype close = source.indexOf(QLatin1Char('}'), i + 1);
            if (close < 0) throw ZelvanoError(QStringLiteral("«{» без «}»: фигурную скобку пишите как «{{»"));
            const QString inside = source.mid(i + 1, close - i - 1);
            // The pending literal has to go in before the placeholder, or the pieces would change
            // order.
            flush();
            if (inside == QLatin1String("number")) {
                parsed.pieces_.append({TemplatePiece::Kind::Number, {}});
            } else if (inside == QLatin1String("text")) {
                parsed.pieces_.append({TemplatePiece::Kind::Text, {}});
            } else if (inside.startsWith(kSecretPrefix) && IsSecretName(inside.mid(kSecretPrefix.size()))) {
                parsed.pieces_.append({TemplatePiece::Kind::Secret, inside.mid(kSecretPrefix.size())});
            } else if (inside.startsWith(kSecretPrefix)) {
                throw ZelvanoError(QStringLiteral("имя ключа в «{%1}» должно состоять из латинских букв, цифр и «_», "
                                                  "не длиннее %2 символов")
                                       .arg(inside)
                                       .arg(kSecretNameMaxLength));
            } else {
                throw ZelvanoError(QStringLiteral("неизвестная подстановка «{%1}»: есть только {number}, {text} и "
                                                  "{secret:ИМЯ}; фигурные скобки пишите как «{{» и «}}»")
                                       .arg(inside));
            }
            // Lands on the closing brace; the loop's own step then moves past it.
            i = close;
        }
    }
    flush();
    return parsed;
}

bool GatewayTemplate::hasPlaceholders() const {
    for (const TemplatePiece& piece : pieces_)
        if (piece.kind != TemplatePiece::Kind::Literal) return true;
    return false;
}

bool GatewayTemplate::uses(TemplatePiece::Kind kind) const {
    for (const TemplatePiece& piece : pieces_)
        if (piece.kind == kind) return true;
    return false;
}

// A secret used twice is listed once, at its first place.
QStringList GatewayTemplate::secretNames() const {
    QStringList names;
    for (const TemplatePiece& piece : pieces_)
        if (piece.kind == TemplatePiece::Kind::Secret && !names.contains(piece.text)) names.append(piece.text);
    return names;
}

QString GatewayTemplate::Render(const TemplateValues& values,
                                const std::function<QString(const QString&)>& escape) const {
    QString out;
    for (const TemplatePiece& piece : pieces_) {
        QString value;
        switch (piece.kind) {
            case TemplatePiece::Kind::Literal:
                out += piece.text;
                // Goes straight to the next piece, so literal text does not reach escape.
                continue;
            case TemplatePiece::Kind::Number:
                value = values.number;
                break;
            case TemplatePiece::Kind::Text:
                value = values.text;
                break;
            case TemplatePiece::Kind::Secret: {
                const auto found = values.secrets.constFind(piece.text);
                if (found == values.secrets.constEnd())
                    throw ZelvanoError(QStringLiteral("не задан ключ «%1»").arg(piece.text));
                value = *found;
                break;
            }
        }
        out += escape ? escape(value) : value;
    }
    return out;
}
