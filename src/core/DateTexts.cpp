/*
 * Turns moments into text and text back into moments with the default locale's own patterns.
 * GeneralDateText and the first attempt of ReadDateTime build the same pattern, so the general
 * form is tried before any other. ReadDateTime then goes on to barer forms and stops at the first
 * that fits; a text that fits none gives nullopt.
 */
#include "core/DateTexts.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

QString LongTimeFormat()
{
    // Qt's long time form ends with the time zone name; the general date has none.
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    // Only a run of t at the end goes, with the blanks around it: "h:mm:ss AP t" becomes "h:mm:ss
    // AP".
    format.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*$")));
    return format;
}

} // namespace

QString ShortDateFormat() { return ShortDateFormat(QLocale()); }

QString ShortDateFormat(const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // A year already at four digits is left alone, since replace would double both its pairs;
    // "M/d/yy" becomes "M/d/yyyy".
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

QString GeneralDateText(const QDateTime& moment)
{
    return QLocale().toString(moment, ShortDateFormat() + QLatin1Char(' ') + LongTimeFormat());
}

std::optional<QDateTime> ReadDateTime(const QString& text)
{
    const QString trimmed = text.trimmed();
    const QLocale locale;
    for (const QString& format : {ShortDateFormat() + QLatin1Char(' ') + LongTimeFormat(),
                                  ShortDateFormat() + QLatin1Char(' ') + locale.timeFormat(QLocale::ShortFormat)}) {
        const QDateTime moment = locale.toDateTime(trimmed, format);
        if (moment.isValid())
            return moment;
    }
    const QDateTime iso = QDateTime::fromString(trimmed, Qt::ISODate);
    if (iso.isValid())
        return iso;
    const QDate dateOnly = locale.toDate(trimmed, ShortDateFormat());
    if (dateOnly.isValid())
        return QDateTime(dateOnly, QTime(0, 0));
    // The fixed forms at the end read 14:05 even where the locale's own form wants AM or PM.
    for (const QString& format : {LongTimeFormat(), locale.timeFormat(QLocale::ShortFormat), QStringLiteral("H:mm:ss"),
                                  QStringLiteral("H:mm")}) {
        const QTime time = locale.toTime(trimmed, format);
        if (time.isValid())
            return QDateTime(QDate(1899, 12, 30), time);
    }
    return std::nullopt;
}
