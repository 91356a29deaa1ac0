/*
 * Maps a day to its logbook file and, the other way, finds the days that the files in the folder
 * stand for.
 */
#include "logbook/LogFiles.h"

#include <QDir>

QString LogFileName(QDate day) { return day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".log"); }

QString LogsFolder(const QString& programFolder) { return QDir(programFolder).filePath(QStringLiteral("Logs")); }

QString LogFilePath(const QString& programFolder, QDate day)
{
    return QDir(LogsFolder(programFolder)).filePath(LogFileName(day));
}

// Whatever follows the eighth character is ignored: "20240105-old.log" gives 5 January 2024, while
// "20240230.log" gives nothing because that day does not exist.
std::optional<QDate> DayOfLogFileName(const QString& fileName)
{
    if (fileName.size() < 8)
        return std::nullopt;
    bool yearOk = false, monthOk = false, dayOk = false;
    const int year = fileName.mid(0, 4).toInt(&yearOk);
    const int month = fileName.mid(4, 2).toInt(&monthOk);
    const int day = fileName.mid(6, 2).toInt(&dayOk);
    const QDate date(year, month, day);
    if (!yearOk || !monthOk || !dayOk || !date.isValid())
        return std::nullopt;
    return date;
}

QList<QDate> DaysWithLogFiles(const QString& programFolder)
{
    QList<QDate> days;
    const QStringList names = QDir(LogsFolder(programFolder))
                                  .entryList({QStringLiteral("*.log")}, QDir::Files | QDir::Readable, QDir::Unsorted);
    // Names that give no day are skipped. Two names with the same first eight digits put their day
    // in the list twice.
    for (const QString& name : names)
        if (const std::optional<QDate> day = DayOfLogFileName(name))
            days.append(*day);
    return days;
}
