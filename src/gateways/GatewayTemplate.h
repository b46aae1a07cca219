// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// A text of a gateway file with placeholders: {number} (the recipient's digits),
// {text} (the message) and {secret:NAME} (a secret of the gateway's); "{{" and "}}"
// stand for literal braces.

struct TemplatePiece {
    enum class Kind { Literal, Number, Text, Secret };
    Kind kind = Kind::Literal;
    QString text;  // the literal text, or the secret's name
};

// What the placeholders stand for in one send.
struct TemplateValues {
    QString number;
    QString text;
    QHash<QString, QString> secrets;  // by name
};

// A secret's name: Latin letters, digits and "_", at most this long.
constexpr int kSecretNameMaxLength = 64;
bool IsSecretName(const QString& name);

class GatewayTemplate {
public:
    GatewayTemplate() = default;

    // Any other placeholder, an empty or badly formed secret name, or a brace without
    // its pair is a ZelvanoError saying which.
    static GatewayTemplate Parse(const QString& source);

    const QList<TemplatePiece>& pieces() const { return pieces_; }
    bool hasPlaceholders() const;
    bool uses(TemplatePiece::Kind kind) const;
    QStringList secretNames() const;

    // The text with every placeholder's value passed through `escape` (none: as it
    // is); literal text stays as written. A secret the values lack is a ZelvanoError
    // naming it.
    QString Render(const TemplateValues& values, const std::function<QString(const QString&)>& escape = {}) const;

private:
    QList<TemplatePiece> pieces_;
};
