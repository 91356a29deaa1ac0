#include "logbook/LogbookRtf.h"

#include "core/RtfText.h"
#include "logbook/LogEntry.h"

namespace LogbookRtf {

QByteArray Header() { return RtfFileHeader() + "\r\n"; }

void AppendEntryLine(QByteArray& rtf, const LogEntry& e)
{
    rtf += "\\par\\pard\\plain\\f0\\fs10 ";
    AppendRtfEscaped(rtf, e.time);
    rtf += "--";
    AppendRtfEscaped(rtf, e.text1);
    rtf += "\\f2 ";
    AppendRtfEscaped(rtf, e.text2);
    rtf += "\\f0 ";
    AppendRtfEscaped(rtf, e.text3);
    rtf += "\r\n";
}

QByteArray Footer() { return QByteArrayLiteral("\\par }\r\n"); }

} // namespace LogbookRtf
