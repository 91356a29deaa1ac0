/*
 * Turns settings and editor text into numbers, truth values and font sizes. Most of it goes
 * through ToNumber, which accepts only a complete, finite number; its callers add their own
 * rounding or range and pass a missing value on. LeadingNumber stands apart, since it allows text
 * after the number and falls back to 0. Qt reads and writes these numbers in the C locale, so the
 * decimal sign is a point in every language.
 */
#include "core/Conversions.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace Conversions {
namespace {

std::optional<double> ToNumber(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

template <typename Integer>
std::optional<Integer> ToInteger(const QString& text)
{
    const std::optional<double> number = ToNumber(text);
    if (!number)
        return std::nullopt;
    const double rounded = std::nearbyint(*number); // the default rounding mode rounds half to even
    // Checked after rounding and before the cast, which is undefined out of range: for 16 bits
    // "32767.4" passes as 32767, while "32767.5" rounds to 32768 and fails.
    if (rounded < std::numeric_limits<Integer>::min() || rounded > std::numeric_limits<Integer>::max())
        return std::nullopt;
    return static_cast<Integer>(rounded);
}

} // namespace

std::optional<std::int16_t> ToInt16(const QString& text) { return ToInteger<std::int16_t>(text); }
std::optional<std::int32_t> ToInt32(const QString& text) { return ToInteger<std::int32_t>(text); }

std::optional<bool> ToBoolean(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    const std::optional<double> number = ToNumber(trimmed);
    if (!number)
        return std::nullopt;
    return *number != 0.0;
}

std::optional<double> ToPointSize(const QString& text)
{
    const std::optional<double> number = ToNumber(text);
    if (!number || *number <= 0.0 || *number > 2048.0)
        return std::nullopt;
    return number;
}

double LeadingNumber(const QString& text)
{
    QString compact = text;
    // Blanks inside the number go as well, so "1 2 N" reads as 12.
    compact.remove(QRegularExpression(QStringLiteral("\\s")));
    // Exponents are not taken: "2e3" reads as 2.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)"));
    const QRegularExpressionMatch match = number.match(compact);
    return match.hasMatch() ? match.captured(0).toDouble() : 0.0;
}

QString FromBoolean(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// Fifteen digits hide binary residue: 0.1 + 0.2 is written as "0.3".
QString FromPointSize(double size) { return QString::number(size, 'g', 15); }

} // namespace Conversions
