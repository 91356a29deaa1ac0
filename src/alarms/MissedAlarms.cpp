#include "alarms/MissedAlarms.h"

#include "alarms/AlarmRules.h"
#include "core/DateTexts.h"

#include <QLocale>

#include <algorithm>
#include <utility>

namespace {

constexpr qint64 DaySeconds = 24 * 60 * 60;

QDateTime MinuteOf(const QDateTime& moment)
{
    const QTime t = moment.time();
    return moment.addMSecs(-(t.second() * 1000 + t.msec()));
}

// The only fields of the alarm read here, besides its expiry.
bool Waiting(const AlarmRecord& alarm) { return alarm.AlarmSet && !alarm.Ringing; }

// A minute as the clock reads it, the way an expiry names one; comparing
// these needs no time-zone lookup for each alarm.
using ClockMinute = std::pair<QDate, QTime>;

ClockMinute ClockMinuteOf(const QDateTime& moment)
{
    const QTime t = moment.time();
    return {moment.date(), QTime(t.hour(), t.minute())};
}

QString DueText(const QDateTime& due, const QDateTime& now)
{
    const QString time = due.toString(QStringLiteral("HH:mm"));
    if (due.date() == now.date())
        return time;
    return QLocale().toString(due.date(), ShortDateFormat()) + QLatin1Char(' ') + time;
}

QString CauseText(MissedWhile cause)
{
    switch (cause) {
    case MissedWhile::NotRunning:
        return QStringLiteral("missed while Veltrane was not running");
    case MissedWhile::Asleep:
        return QStringLiteral("missed while the computer was asleep");
    }
    return QString();
}

} // namespace

QList<MissedAlarm> MissedAlarms(const AlarmTableState& alarms, const std::optional<QDateTime>& after,
                                const QDateTime& until)
{
    if (!after || !after->isValid() || !until.isValid())
        return {};
    const ClockMinute start = ClockMinuteOf(*after);
    const ClockMinute end = ClockMinuteOf(until);
    QList<MissedAlarm> missed;
    if (start >= end)
        return missed;
    for (int n = 1; n <= alarms.AlarmCount; ++n) {
        const AlarmRecord& a = alarms.Alarm(n);
        const std::optional<QTime> time = ExpiryTime(a);
        if (!Waiting(a) || !time)
            continue;
        // Its latest minute lies within the last day, so a longer gap rings each alarm once.
        const ClockMinute due{*time <= end.second ? end.first : end.first.addDays(-1), *time};
        if (due > start)
            missed.append({n, QDateTime(due.first, due.second)});
    }
    std::stable_sort(missed.begin(), missed.end(), [](const MissedAlarm& a, const MissedAlarm& b) {
        return ClockMinuteOf(a.due) < ClockMinuteOf(b.due);
    });
    return missed;
}

QList<QDateTime> UnseenMinutes(const QDateTime& previous, const QDateTime& now)
{
    QList<QDateTime> minutes;
    if (!previous.isValid() || !now.isValid())
        return minutes;
    const QDateTime end = MinuteOf(now);
    const QDateTime start = std::max(MinuteOf(previous), end.addSecs(-DaySeconds));
    for (QDateTime m = start.addSecs(60); m < end; m = m.addSecs(60))
        minutes.append(m);
    return minutes;
}

QString MissedExpiryText(const QDateTime& due, const QDateTime& now, MissedWhile cause)
{
    return QStringLiteral("Expired on ") + DueText(due, now) + QStringLiteral(" (") + CauseText(cause) +
        QLatin1Char(')');
}

QString MissedLogText(const QDateTime& due, const QDateTime& now, MissedWhile cause)
{
    return QStringLiteral(", due at ") + DueText(due, now) + QStringLiteral(", ") + CauseText(cause);
}

QString MissedStatusText(int missedCount)
{
    return missedCount > 0 ? QStringLiteral("%1 missed").arg(missedCount) : QString();
}
