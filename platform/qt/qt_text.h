// Conversions between the program's UTF-8 texts and 0x00BBGGRR colours and their Qt forms.
#pragma once

#include <QColor>
#include <QString>
#include <string>

#include "platform/keys.h"

namespace kerto {

inline QString toQString(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string toStdString(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Business texts carry Windows line ends; widgets want plain new lines.
inline QString toDisplayText(const std::string& text) {
    QString result = toQString(text);
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return result;
}

inline QColor toQColor(Color color) {
    return QColor(red(color), green(color), blue(color));
}

// Positions in characters (code points) against Qt's UTF-16 positions.
inline int characterIndex(const QString& text, int utf16Position) {
    return static_cast<int>(text.left(utf16Position).toUcs4().size());
}

inline int utf16Index(const QString& text, int characters) {
    int position = 0;
    for (int i = 0; i < characters && position < text.size(); ++i) {
        position += (text.at(position).isHighSurrogate() && position + 1 < text.size()) ? 2 : 1;
    }
    return position;
}

}  // namespace kerto
