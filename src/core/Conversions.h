#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// Text to number conversions as the settings and the editors use them.
// A text that does not convert gives no value; nothing silently becomes 0.
namespace Conversions {

// A decimal number, rounded half to even when it has a fraction ("9.5" -> 10,
// "2.5" -> 2), checked against the range of the integer type.
std::optional<std::int16_t> ToInt16(const QString& text);
std::optional<std::int32_t> ToInt32(const QString& text);

// "True" or "False" in any case, or a number: 0 is false, anything else true.
std::optional<bool> ToBoolean(const QString& text);

// A font size in points: a positive decimal number.
std::optional<double> ToPointSize(const QString& text);

// The number a text begins with, blanks ignored ("45 N" -> 45, " -7.5x" -> -7.5);
// a text that begins with no number reads as 0.
double LeadingNumber(const QString& text);

QString FromBoolean(bool value);
// Decimal text without trailing zeros: 16 -> "16", 9.75 -> "9.75".
QString FromPointSize(double size);

} // namespace Conversions
