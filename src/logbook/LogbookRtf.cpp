/*
 * Builds the view's rich text piece by piece, each entry or note as a paragraph of its own between
 * Header and Footer.
 */
#include "logbook/LogbookRtf.h"

#include "core/RtfText.h"
#include "logbook/LogEntry.h"

namespace LogbookRtf {

namespace {

// Resets the formatting, so nothing carries over from the line before. The final blank ends the
// control word and is not shown.
const QByteArray LineStart = QByteArrayLiteral("\\par\\pard\\plain\\f0\\fs10 ");

} // namespace

QByteArray Header() { return RtfFileHeader() + "\r\n"; }

void AppendEntryLine(QByteArray& rtf, const LogEntry& e)
{
    rtf += LineStart;
    AppendRtfEscaped(rtf, e.time);
    rtf += "--";
    AppendRtfEscaped(rtf, e.text1);
    // Only text2 is set in font 2.
    rtf += "\\f2 ";
    AppendRtfEscaped(rtf, e.text2);
    rtf += "\\f0 ";
    AppendRtfEscaped(rtf, e.text3);
    rtf += "\r\n";
}

void AppendNoteLine(QByteArray& rtf, const QString& text)
{
    rtf += LineStart;
    AppendRtfEscaped(rtf, text);
    rtf += "\r\n";
}

QByteArray Footer() { return QByteArrayLiteral("\\par }\r\n"); }

} // namespace LogbookRtf
