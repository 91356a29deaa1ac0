#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

// The locale's short date, always with a four-digit year.
QString ShortDateFormat();
QString ShortDateFormat(const QLocale& locale);
// The general date form: short date, a blank, long time ("12/18/2026 3:02:52 PM").
QString GeneralDateText(const QDateTime& moment);
// Reads a date and time in the general date form, ISO form, or a time of day
// alone (which lands on 30 December 1899, the day zero of stored date-times).
std::optional<QDateTime> ReadDateTime(const QString& text);
