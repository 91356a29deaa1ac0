#pragma once

#include <QByteArray>
#include <QString>

struct LogEntry;

// The rich text of one day's logbook view, line by line as the view file holds it.
namespace LogbookRtf {

QByteArray Header(); // the font table, colour table and paragraph set-up
void AppendEntryLine(QByteArray& rtf, const LogEntry& entry);
QByteArray Footer();

// Text for inside the rich text: backslash and braces escaped, and anything
// beyond 7-bit ASCII as \uN? so the file is plain ASCII.
void AppendEscaped(QByteArray& rtf, const QString& text);

} // namespace LogbookRtf
