#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The daily logbook files: Logs/yyyymmdd.log in the program's folder.

QString LogFileName(QDate day);
QString LogsFolder(const QString& programFolder);
QString LogFilePath(const QString& programFolder, QDate day);

// The day a file name stands for: its first eight characters as year, month, day.
std::optional<QDate> DayOfLogFileName(const QString& fileName);

// Every day that has a file in Logs, in the order the folder lists them.
QList<QDate> DaysWithLogFiles(const QString& programFolder);

// A failed file operation, as the operator's messages show it.
struct FileFailure {
    int number = 0;
    QString description;
    QString Text() const { return QString::number(number) + QStringLiteral(" - ") + description; }
    // The operator's message: the failed operation, two line breaks, then Text().
    QString Message(const QString& operation) const { return operation + QStringLiteral("\r\r") + Text(); }
    static FileFailure FromErrno(int error);
};
