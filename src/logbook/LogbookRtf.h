#pragma once

#include <QByteArray>
#include <QString>

struct LogEntry;

// The rich text of one day's logbook view, line by line as the view file holds it.
namespace LogbookRtf {

QByteArray Header(); // the font table, colour table and paragraph set-up
void AppendEntryLine(QByteArray& rtf, const LogEntry& entry);
// A line of the program's own, in the entries' form.
void AppendNoteLine(QByteArray& rtf, const QString& text);
QByteArray Footer();

} // namespace LogbookRtf
