#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

#include <algorithm>
#include <iterator>
#include <optional>

namespace Windows1252Detail {
inline constexpr char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}

// A byte of the Windows-1252 code page (older files, rich-text \'hh escapes).
// Only 0x80 to 0x9F differ from Latin-1.
inline QChar FromWindows1252(unsigned char byte)
{
    using Windows1252Detail::high;
    return QChar(byte >= 0x80 && byte < 0xA0 ? high[byte - 0x80] : char16_t(byte));
}

// The text in Windows-1252, or nothing when a character has no byte there.
inline std::optional<QByteArray> ToWindows1252(const QString& text)
{
    using Windows1252Detail::high;
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes += static_cast<char>(u);
            continue;
        }
        const char16_t* found = std::find(std::begin(high), std::end(high), u);
        if (found == std::end(high))
            return std::nullopt;
        bytes += static_cast<char>(0x80 + (found - std::begin(high)));
    }
    return bytes;
}
