/*
 * Keeps a timer's deadline on the clock since boot and fits its Expire to the displayed clock.
 * StartTimer sets the two together; FollowDisplayedClock turns the time left into a displayed
 * minute. The deadline's own copy of Expire ties them: when the two texts differ, the deadline is
 * worked out anew.
 */
#include "alarms/TimerClock.h"

#include "alarms/AlarmRules.h"
#include "core/ClockTime.h"

namespace {

constexpr int DayMinutes = 24 * 60;
const QString MinuteFormat = QStringLiteral("HH:mm");

QDateTime MinuteOf(const QDateTime& moment)
{
    const QTime t = moment.time();
    return moment.addMSecs(-(t.second() * 1000 + t.msec()));
}

// The first minute from the one shown on whose clock reading is time.
QDateTime NextComing(QTime time, const QDateTime& shown)
{
    // The minute shown still counts: at 14:05:40, 14:05 is today's, 40 seconds ago, while 14:04 is
    // tomorrow's.
    const QDateTime today(shown.date(), time);
    return today >= MinuteOf(shown) ? today : QDateTime(shown.date().addDays(1), time);
}

int MinuteOfDay(QTime time) { return time.hour() * 60 + time.minute(); }

} // namespace

bool StartTimer(AlarmRecord& timer, const QString& interval, const QDateTime& shown, qint64 sinceBootMs)
{
    const std::optional<QTime> length = TimeOfDay(interval);
    if (!length)
        return false;
    const QDateTime due = MinuteOf(shown.addSecs((60LL * length->hour() + length->minute()) * 60));
    timer.Expire = due.toString(MinuteFormat);
    timer.Deadline = TimerDeadline{sinceBootMs + shown.msecsTo(due), timer.Expire};
    return true;
}

QList<MovedTimer> FollowDisplayedClock(AlarmTableState& alarms, const QDateTime& shown, qint64 sinceBootMs)
{
    QList<MovedTimer> moved;
    for (int n = 1; n <= alarms.AlarmCount; ++n) {
        AlarmRecord& a = alarms.Alarm(n);
        const std::optional<QTime> expiry = ExpiryTime(a);
        if (!a.TypeTimer || !a.AlarmSet || a.Ringing || !expiry)
            continue;
        if (!a.Deadline || a.Deadline->expire != a.Expire) {
            a.Deadline = TimerDeadline{sinceBootMs + shown.msecsTo(NextComing(*expiry, shown)), a.Expire};
            continue;
        }
        // Half a minute either way: the clock a few seconds off rings in the same minute.
        const QDateTime due = shown.addMSecs(a.Deadline->sinceBootMs - sinceBootMs);
        const QDateTime nearest = MinuteOf(due.addSecs(30));
        const QString expire = std::max(nearest, MinuteOf(shown)).toString(MinuteFormat);
        // A past deadline that still fits its Expire is left alone: due at 10:05 and first seen at
        // 10:20 after a sleep, the timer keeps 10:05, so that minute can be told as missed.
        if (nearest.toString(MinuteFormat) == a.Expire || expire == a.Expire)
            continue;
        // Counted forward round midnight: from 00:10 to 23:50 is 1420 minutes, more than half a
        // day, so it is taken as set back by 20.
        const int later = (MinuteOfDay(nearest.time()) - MinuteOfDay(*expiry) + DayMinutes) % DayMinutes;
        a.Expire = a.Deadline->expire = expire;
        moved.append({n, later > DayMinutes / 2});
    }
    return moved;
}

QString MovedExpiryText(const QString& expire, bool setBack)
{
    return QStringLiteral(", expires at %1 (the clock was set %2)")
        .arg(expire, setBack ? QStringLiteral("back") : QStringLiteral("forward"));
}
