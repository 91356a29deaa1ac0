#include "core/RtfText.h"

void AppendRtfEscaped(QByteArray& out, const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else if (u == '\t') {
            // The blank ends the control word and is not shown.
            out += "\\tab ";
        } else if (u < 0x20) {
            out += ' ';
        } else {
            out += "\\u";
            // RTF takes a signed 16-bit number here, so units from 0x8000 up go negative: U+F0B7,
            // 61623, is written as -3913.
            out += QByteArray::number(static_cast<qint16>(u));
            out += '?';
        }
    }
}

QByteArray RtfFileHeader()
{
    return QByteArrayLiteral("{\\rtf1\\ansi\\deff0\\deftab5000{\\fonttbl{\\f0\\fswiss MS Sans "
                             "Serif;}{\\f1\\froman\\fcharset2 Symbol;}{\\f2\\fswiss System;}}\r\n"
                             "{\\colortbl\\red0\\green0\\blue0;}\r\n"
                             "\\deftab5000\r\n"
                             "\\deflang1033\\pard\\plain\\f2\\fs20 ");
}
