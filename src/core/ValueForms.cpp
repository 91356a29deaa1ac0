/*
 * Pairs a reader and a writer for each way a value is stored as text. The bool forms pass through
 * ReadConverted, so a converter that returns nothing leaves the caller's value as it was. Some
 * readers accept more texts than their writer produces, so a value can be written back differently
 * from how it was read.
 */
#include "core/ValueForms.h"

#include "core/Conversions.h"

namespace ValueForms {
namespace {

// With TrueFalse, the one place where the stored texts of yes/no values are decoded.
std::optional<bool> FromOneOrZero(const QString& text)
{
    const std::optional<std::int16_t> number = Conversions::ToInt16(text);
    if (!number || (*number != 0 && *number != 1))
        return std::nullopt;
    return *number == 1;
}

std::optional<bool> FromYesNo(const QString& text)
{
    // Minus one is tested first because FromOneOrZero refuses it: "-1" gives true, "2" gives
    // nothing. A text that is a number never reaches the words below.
    if (const std::optional<std::int16_t> number = Conversions::ToInt16(text))
        return *number == -1 ? std::optional(true) : FromOneOrZero(text);
    const QString word = text.trimmed();
    if (word.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

std::optional<bool> FromWholeNumber(const QString& text)
{
    const std::optional<std::int16_t> number = Conversions::ToInt16(text);
    if (!number)
        return std::nullopt;
    return *number != 0;
}

} // namespace

// The header's extern declaration gives this constexpr object external linkage; without it the
// constant would be private to this file.
constexpr ValueForm<QString> AnyText{[](const QString& text, QString& value) {
                                         value = text;
                                         return true;
                                     },
                                     [](QString value) { return value; }};

constexpr ValueForm<bool> TrueFalse{ReadConverted<bool, Conversions::ToBoolean>, Conversions::FromBoolean};

constexpr ValueForm<bool> OneOrZero{ReadConverted<bool, FromOneOrZero>,
                                    [](bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }};

// A field read as "True" or "-1" is written back as "1".
constexpr ValueForm<bool> YesNoOneOrZero{ReadConverted<bool, FromYesNo>, OneOrZero.write};

// Any nonzero number collapses to true, so "5" comes back as "-1".
constexpr ValueForm<bool> MinusOneOrZero{ReadConverted<bool, FromWholeNumber>,
                                         [](bool value) { return value ? QStringLiteral("-1") : QStringLiteral("0"); }};

constexpr ValueForm<std::int16_t> Whole16 = Number<std::int16_t, Conversions::ToInt16>;

constexpr ValueForm<double> PointSize{ReadConverted<double, Conversions::ToPointSize>, Conversions::FromPointSize};

} // namespace ValueForms
