#pragma once

#include <QDate>
#include <QIODevice>
#include <QString>

#include <functional>

struct LogEntry;

// Reads a logbook file entry by entry. Each entry whose date field is a valid
// date is offered to dateSeen; the entries of the wanted day also to entryOfDay.
// An entry is of the wanted day when its date field is that day in any short
// date form, so a change of language hides no record; other dates are read in
// the current form.
// A line cut short shows the fields it holds; a line too long to show is cut. Lines that are not entries
// (garbage, bad fields, bad dates) are passed over and never cost the lines
// after them.
void ReadLogEntries(QIODevice& file, QDate wantedDay, const std::function<void(const LogEntry&)>& entryOfDay,
                    const std::function<void(QDate)>& dateSeen);

// Reads a date field written in the short date form.
QDate LogEntryDate(const QString& dateText);
