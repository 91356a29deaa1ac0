#pragma once

#include "platform/files/Files.h" // FileFailure, the form of every logbook file message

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

// Every day that has a readable regular file in Logs, in the order the folder lists them.
QList<QDate> DaysWithLogFiles(const QString& programFolder);
