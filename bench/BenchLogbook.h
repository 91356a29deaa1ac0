/*
 * Fills the logbook file of one day in a single call, formatting each entry with the logbook's own
 * functions. The folder the file goes into must already exist, and entries already in that day's
 * file are lost.
 */
#pragma once

#include "logbook/LogEntry.h"
#include "logbook/LogFiles.h"

#include <QDate>
#include <QFile>
#include <QLocale>
#include <QTime>

// A day's logbook of the given number of entries, one every eight seconds.
inline void WriteDay(const QString& programFolder, QDate day, int entries)
{
    QFile file(LogFilePath(programFolder, day));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    const QString date = QLocale().toString(day, QStringLiteral("M/d/yyyy"));
    for (int i = 0; i < entries; ++i) {
        // Times wrap at midnight: entry 10,800 is 86,400 seconds on and reads 00:00 again.
        const QString time = QTime(0, 0).addSecs(i * 8).toString(QStringLiteral("HH:mm"));
        file.write(FormatLogLine({date, time, QStringLiteral("SA"), 1, QStringLiteral("Alarm set for "),
                                  QStringLiteral("Unit %1 check at the north gate").arg(i % 40),
                                  QStringLiteral(", expires at ") + time}));
    }
}
