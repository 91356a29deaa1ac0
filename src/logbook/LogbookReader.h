#pragma once

#include "logbook/LogEntry.h"

#include <QDate>
#include <QIODevice>
#include <QList>
#include <QString>

#include <functional>

// Reads a logbook file entry by entry. Each entry whose date field is a valid
// date is offered to dateSeen; the entries of the wanted day also to entryOfDay.
// An entry is of the wanted day when its date field is that day in any short
// date form, so a change of language hides no record; other dates are read in
// the current form.
// A line cut short shows the fields it holds; a line too long to show is cut. Lines that are not entries
// (garbage, bad fields, bad dates) are passed over and never cost the lines
// after them.
// Reading ends early, with what it has, once `stop` says so.
void ReadLogEntries(QIODevice& file, QDate wantedDay, const std::function<void(const LogEntry&)>& entryOfDay,
                    const std::function<void(QDate)>& dateSeen, const std::function<bool()>& stop = {});

// Reads a date field written in the short date form.
QDate LogEntryDate(const QString& dateText);

// What the view shows of a day: its last entries, the number of the day's
// entries before them, and every day that an entry of the file names.
struct DayView {
    QList<LogEntry> entries; // oldest first
    qint64 earlier = 0;
    QList<QDate> datesSeen;
};

// Reads the day's entries of the file, keeping the last `kept` of them.
DayView ReadDayView(QIODevice& file, QDate day, int kept, const std::function<bool()>& stop = {});
