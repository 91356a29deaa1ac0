#include "logbook/LogbookReader.h"

#include "core/DateTexts.h"
#include "logbook/LogEntry.h"

#include <QLocale>

QDate LogEntryDate(const QString& dateText)
{
    const QLocale locale;
    QDate date = locale.toDate(dateText, ShortDateFormat());
    if (!date.isValid())
        date = QDate::fromString(dateText, Qt::ISODate);
    return date;
}

void ReadLogEntries(QIODevice& file, QDate wantedDay, const std::function<void(const LogEntry&)>& entryOfDay,
                    const std::function<void(QDate)>& dateSeen)
{
    // Entries of one file share a handful of date texts: read each text once.
    QString lastText;
    QDate lastDate;
    QByteArray line;
    while (!file.atEnd()) {
        line = file.readLine();
        const std::optional<LogEntry> entry = ParseLogLine(line);
        if (!entry)
            continue;
        if (entry->date != lastText) {
            lastText = entry->date;
            lastDate = LogEntryDate(lastText);
        }
        if (!lastDate.isValid())
            continue;
        if (lastDate == wantedDay)
            entryOfDay(*entry);
        dateSeen(lastDate);
    }
}
