#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

// How a stored text becomes the value held in memory and how that value is
// written back. read gives false for a text that does not convert, and then
// leaves the value as it was.
template <typename T>
struct ValueForm {
    bool (*read)(const QString& text, T& value);
    QString (*write)(T value);
};

namespace ValueForms {

extern const ValueForm<QString> AnyText;
// "True" or "False"; a number also reads: 0 is false, anything else true.
extern const ValueForm<bool> TrueFalse;
// "1" or "0", as a check box holds it; no other text converts.
extern const ValueForm<bool> OneOrZero;
// "1" or "0" written; "True", "False" and "-1" also read, as a yes/no field
// edited by hand may hold them. No other text converts.
extern const ValueForm<bool> YesNoOneOrZero;
// "-1" or "0"; any 16-bit whole number reads: 0 is false, anything else true.
extern const ValueForm<bool> MinusOneOrZero;
// A 16-bit whole number in decimal.
extern const ValueForm<std::int16_t> Whole16;
// A font size in points, written without trailing zeros.
extern const ValueForm<double> PointSize;

template <typename T, std::optional<T> (*convert)(const QString&)>
bool ReadConverted(const QString& text, T& value)
{
    const std::optional<T> converted = convert(text);
    if (converted)
        value = *converted;
    return converted.has_value();
}

// A number in decimal, read by convert.
template <typename T, std::optional<T> (*convert)(const QString&)>
constexpr ValueForm<T> Number{ReadConverted<T, convert>, [](T value) { return QString::number(value); }};

// A text held as read, when valid says it has the stored form.
template <bool (*valid)(const QString&)>
constexpr ValueForm<QString> CheckedText{[](const QString& text, QString& value) {
                                             if (!valid(text))
                                                 return false;
                                             value = text;
                                             return true;
                                         },
                                         [](QString value) { return value; }};

} // namespace ValueForms

// A value in memory together with the form of its stored text.
template <typename T>
struct FormedValue {
    T* value;
    const ValueForm<T>& form;
};

using StoredValue = std::variant<FormedValue<QString>, FormedValue<bool>, FormedValue<std::int16_t>,
                                 FormedValue<std::int32_t>, FormedValue<double>>;

inline bool ReadStored(const StoredValue& stored, const QString& text)
{
    return std::visit([&text](const auto& v) { return v.form.read(text, *v.value); }, stored);
}

inline QString WriteStored(const StoredValue& stored)
{
    return std::visit([](const auto& v) { return v.form.write(*v.value); }, stored);
}
