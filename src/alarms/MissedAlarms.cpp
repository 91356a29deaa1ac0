#include "alarms/MissedAlarms.h"

#include "alarms/AlarmRules.h"
#include "core/DateTexts.h"

#include <QLocale>

#include <algorithm>

namespace {

constexpr qint64 MinuteMs = 60 * 1000;
constexpr qint64 DayMs = 24 * 60 * MinuteMs;
constexpr int DayMinutes = 24 * 60;

QDateTime MinuteOf(const QDateTime& moment)
{
    const QTime t = moment.time();
    return moment.addMSecs(-(t.second() * 1000 + t.msec()));
}

// A minute as the clock reads it, counted on one scale across days, so that
// the minutes between two readings are plain arithmetic.
qint64 ReadingOf(QDate date, QTime time) { return date.toJulianDay() * DayMinutes + time.hour() * 60 + time.minute(); }
qint64 ReadingOf(const QDateTime& moment) { return ReadingOf(moment.date(), moment.time()); }
QDate DateOf(qint64 reading) { return QDate::fromJulianDay(reading / DayMinutes); }
QTime TimeOf(qint64 reading)
{
    const int minute = static_cast<int>(reading % DayMinutes);
    return QTime(minute / 60, minute % 60);
}

// The only fields of the alarm read here, besides its expiry.
bool Waiting(const AlarmRecord& alarm) { return alarm.AlarmSet && !alarm.Ringing; }

// How often an alarm of time `time` was due at the readings after `after` up to and including `until`.
int TimesOn(QTime time, qint64 after, qint64 until)
{
    const qint64 first = after / DayMinutes + (ReadingOf(DateOf(after), time) > after ? 0 : 1);
    const qint64 last = until / DayMinutes - (ReadingOf(DateOf(until), time) <= until ? 0 : 1);
    return static_cast<int>(std::max<qint64>(0, last - first + 1));
}

QString DueText(const MissedAlarm& missed, const QDateTime& now)
{
    const QString time = missed.skippedTime.value_or(missed.due.time()).toString(QStringLiteral("HH:mm"));
    if (missed.due.date() == now.date())
        return time;
    return QLocale().toString(missed.due.date(), ShortDateFormat()) + QLatin1Char(' ') + time;
}

QString CauseText(MissedWhile cause)
{
    switch (cause) {
    case MissedWhile::NotRunning:
        return QStringLiteral("missed while Veltrane was not running");
    case MissedWhile::Asleep:
        return QStringLiteral("missed while the computer was asleep");
    case MissedWhile::ClockMovedForward:
        return QStringLiteral("missed: the clock was moved forward");
    case MissedWhile::HeldUp:
        return QStringLiteral("missed while Veltrane was held up");
    case MissedWhile::Running:
        break;
    }
    return QString();
}

// "a time the clock skipped, missed while Veltrane was not running from 1/3/2026 13:05, due 3 times"
QString Circumstances(const MissedAlarm& missed, MissedWhile cause)
{
    QStringList parts;
    if (missed.skippedTime)
        parts << QStringLiteral("a time the clock skipped");
    if (cause != MissedWhile::Running) {
        QString text = CauseText(cause);
        if (missed.since.isValid())
            text += QStringLiteral(" from ") + QLocale().toString(missed.since.date(), ShortDateFormat()) +
                QLatin1Char(' ') + missed.since.toString(QStringLiteral("HH:mm"));
        parts << text;
    }
    if (missed.since.isValid())
        parts << (missed.timesDue == 1 ? QStringLiteral("due once")
                                       : QStringLiteral("due %1 times").arg(missed.timesDue));
    return parts.join(QStringLiteral(", "));
}

} // namespace

QList<ShownMinute> ShownMinutes(const QDateTime& after, const QDateTime& until)
{
    QList<ShownMinute> minutes;
    if (!after.isValid() || !until.isValid())
        return minutes;
    const qint64 endMs = MinuteOf(until).toMSecsSinceEpoch();
    qint64 ms = std::max(MinuteOf(after).toMSecsSinceEpoch(), endMs - DayMs);
    qint64 previous = ReadingOf(QDateTime::fromMSecsSinceEpoch(ms));
    for (ms += MinuteMs; ms <= endMs; ms += MinuteMs) {
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(ms);
        const qint64 reading = ReadingOf(at);
        // One minute on the clock that reads more than a minute later: it skipped the minutes between.
        for (qint64 r = previous + 1; r < reading && reading - previous <= DayMinutes; ++r)
            minutes.append({at, DateOf(r), TimeOf(r), true});
        minutes.append({at, at.date(), TimeOf(reading), false});
        previous = reading;
    }
    return minutes;
}

QList<MissedAlarm> MissedAlarms(const AlarmTableState& alarms, const std::optional<QDateTime>& after,
                                const QDateTime& until, UntilMinute untilMinute)
{
    QList<MissedAlarm> missed;
    if (!after || !after->isValid() || !until.isValid())
        return missed;
    QList<ShownMinute> lastDay = ShownMinutes(*after, until);
    if (untilMinute == UntilMinute::Checked && !lastDay.isEmpty())
        lastDay.removeLast();
    // Over a day: an alarm of the clock rings for its minute in the last day,
    // a timer for the one in the first day, when it really was due.
    const QDateTime start = MinuteOf(*after);
    const QDateTime end = MinuteOf(until);
    const bool overADay = start.msecsTo(end) > DayMs;
    const QList<ShownMinute> firstDay = overADay ? ShownMinutes(start, start.addMSecs(DayMs)) : lastDay;
    const qint64 lastDayBegins = ReadingOf(end.addMSecs(-DayMs));

    struct Found {
        qsizetype order; // where in the day it was due
        MissedAlarm alarm;
    };
    QList<Found> found;
    for (int n = 1; n <= alarms.AlarmCount; ++n) {
        const AlarmRecord& a = alarms.Alarm(n);
        const std::optional<QTime> time = ExpiryTime(a);
        if (!Waiting(a) || !time)
            continue;
        const QList<ShownMinute>& minutes = a.TypeTimer ? firstDay : lastDay;
        qsizetype at = -1;
        int times = 0;
        for (qsizetype i = 0; i < minutes.size(); ++i) {
            if (minutes.at(i).time != *time)
                continue;
            ++times;
            if (at < 0 || !a.TypeTimer)
                at = i;
        }
        if (at < 0)
            continue;
        const ShownMinute& m = minutes.at(at);
        MissedAlarm alarm{n, m.at, std::nullopt, QDateTime(), 1};
        if (m.skipped)
            alarm.skippedTime = m.time;
        if (overADay) {
            alarm.since = start;
            alarm.timesDue = a.TypeTimer ? 1 : times + TimesOn(*time, ReadingOf(start), lastDayBegins);
        }
        found.append({a.TypeTimer && overADay ? at - firstDay.size() : at, alarm});
    }
    // A timer of the first day rang before every alarm of the last.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.order < b.order; });
    for (const Found& f : found)
        missed.append(f.alarm);
    return missed;
}

MissedWhile CauseOfJump(qint64 shownMs, qint64 steadyMs, qint64 sinceBootMs)
{
    // A minute's allowance for a clock corrected by a few seconds meanwhile.
    constexpr qint64 Allowance = MinuteMs;
    if (shownMs - sinceBootMs > Allowance)
        return MissedWhile::ClockMovedForward;
    if (sinceBootMs - steadyMs > Allowance)
        return MissedWhile::Asleep;
    return MissedWhile::HeldUp;
}

QString MissedExpiryText(const MissedAlarm& missed, const QDateTime& now, MissedWhile cause)
{
    return QStringLiteral("Expired on ") + DueText(missed, now) + QStringLiteral(" (") + Circumstances(missed, cause) +
        QLatin1Char(')');
}

QString MissedLogText(const MissedAlarm& missed, const QDateTime& now, MissedWhile cause)
{
    return QStringLiteral(", due at ") + DueText(missed, now) + QStringLiteral(", ") + Circumstances(missed, cause);
}

QString RecordFailedNotice(const QString& reason)
{
    return QStringLiteral("Notice - The minute Veltrane runs in cannot be recorded:\r") + reason +
        QStringLiteral("\rAlarms missed while Veltrane was not running do not ring now, nor at the next start.");
}

QString RecordFailedStatus() { return QStringLiteral("Minute not recorded"); }

QString RecordFailedTip(const QString& reason)
{
    return QStringLiteral("The running minute could not be recorded: ") + reason +
        QStringLiteral(". Alarms missed while Veltrane is not running will not ring at the next start.");
}

QString MissedStatusText(int missedCount)
{
    return missedCount > 0 ? QStringLiteral("%1 missed").arg(missedCount) : QString();
}
