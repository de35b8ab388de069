/*
 * Converts between the nine address parts and one comma-joined text: compose cleans each part,
 * name-cases those up to the street and joins them; split and part read back through splitAll,
 * which cuts on each comma and keeps at most fifteen parts.
 */
#include "personnel/address.h"

namespace address {

namespace {

constexpr int kMaxParts = 15;
constexpr int kMaxNameLength = 200;

// "москва " -> "Москва": first character up, the rest down.
QString nameCase(const QString &text)
{
    const QString trimmed = text.trimmed().left(kMaxNameLength);
    if (trimmed.isEmpty())
        return trimmed;
    return trimmed.left(1).toUpper() + trimmed.mid(1).toLower();
}

} // namespace

bool Parts::operator==(const Parts &other) const
{
    for (int i = 0; i < PartCount; ++i) {
        if (part[i] != other.part[i])
            return false;
    }
    return true;
}

QString cleanPart(const QString &text)
{
    QString cleaned = text;
    cleaned.replace(QLatin1Char(','), QLatin1Char(' '));
    return cleaned.simplified();
}

QString compose(const Parts &parts)
{
    QStringList values;
    for (int i = 0; i < PartCount; ++i) {
        const QString value = cleanPart(parts.part[i]);
        // Indices 0 to 5, Index through Street, are name-cased; House, Building and Flat are only
        // cleaned.
        values << (i <= Street ? nameCase(value) : value);
    }
    const QString text = values.join(QLatin1Char(','));
    // Nine empty parts join to eight commas, which becomes an empty string.
    return text == QString(PartCount - 1, QLatin1Char(',')) ? QString() : text;
}

QStringList splitAll(const QString &text)
{
    QStringList parts{QString()};
    for (const QChar c : text) {
        if (c == QLatin1Char(',')) {
            // At fifteen parts the walk stops: that comma and everything after it are dropped.
            if (parts.size() == kMaxParts)
                break;
            parts << QString();
        } else {
            parts.last() += c;
        }
    }
    return parts;
}

Parts split(const QString &text)
{
    const QStringList all = splitAll(text);
    Parts parts;
    for (int i = 0; i < PartCount && i < all.size(); ++i)
        parts.part[i] = all.at(i);
    return parts;
}

QString part(const QString &text, int index)
{
    const QStringList all = splitAll(text);
    return index >= 0 && index < all.size() ? all.at(index) : QString();
}

} // namespace address
