#pragma once

#include "logbook/LogEntry.h"

#include <QDate>
#include <QIODevice>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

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

// The same reading a line at a time, for work that gives the clock its turn between its steps.
class LogEntryReader {
public:
    LogEntryReader(QIODevice& file, QDate wantedDay);

    // Reads the next line; false at the end of the file. `ofDay` becomes the line's entry when
    // it is of the wanted day and is emptied otherwise; `seen` becomes the entry's date when its
    // date field is a valid date, and a null date otherwise.
    bool Next(std::optional<LogEntry>& ofDay, QDate& seen);

private:
    bool IsWantedDay(const QString& text);

    QIODevice& file_;
    QDate wantedDay_;
    // The texts of every locale's form are many: made only for a text the current form misses.
    std::optional<QSet<QString>> textsOfWantedDay_;
    // Entries of one file share a handful of date texts: each text is read once.
    QString lastText_;
    QDate lastDate_;
};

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
