/*
 * Works out when the next clock synchronisation may run and how the computer clock is to be set
 * from a server's time. No due time is stored: DueTime derives it from the LastSync text and the
 * interval, so a caller moves the schedule by writing back a LastSync calculated backwards from
 * the wanted moment. The functions keep no state and take the current time as an argument.
 */
#include "sync/SyncSchedule.h"

#include "core/ClockTime.h"
#include "core/DateTexts.h"
#include "platform/clock/ComputerClock.h"

#include <QLocale>

namespace {

constexpr qint64 MsPerMinute = 60 * 1000;
constexpr qint64 MsPerDay = 24 * 60 * MsPerMinute;

// Rounds down, where C++ division rounds towards zero: -1 ms is in minute -1, not 0. Without it
// the minutes on either side of 1970 would count as one.
qint64 FloorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

} // namespace

std::optional<QDateTime> DueTime(const QString& LastSync, int AutoSyncHrs, const QDateTime& now)
{
    const std::optional<QDateTime> last = ReadDateTime(LastSync);
    if (!last)
        return std::nullopt;
    // Widened before multiplying, so that a large number of hours does not overflow an int.
    const qint64 interval = qint64(AutoSyncHrs) * 3600;
    const QDateTime due = last->addSecs(interval);
    // With 24 hours and a LastSync of Monday 10:00, Tuesday 09:00 gives Tuesday 10:00, and from
    // 10:00 on the answer is now itself.
    if (due <= now || *last > now.addSecs(interval))
        return now;
    return due;
}

bool SyncDue(const QString& LastSync, int AutoSyncHrs, const QDateTime& now)
{
    const std::optional<QDateTime> due = DueTime(LastSync, AutoSyncHrs, now);
    // DueTime answers now for both an overdue and an impossibly late LastSync, so this one
    // comparison covers them.
    return due && *due <= now;
}

QString PostponedLastSync(const QDateTime& clockNow, int minutes)
{
    // With minutes 15 the stored time is 45 minutes ago, and a 24-hour interval then ends in 23
    // hours 15 minutes.
    return GeneralDateText(clockNow.addSecs(qint64(minutes - 60) * 60));
}

QString LastSyncNotBefore(const QString& LastSync, int AutoSyncHrs, const QDateTime& earliest)
{
    const qint64 interval = qint64(AutoSyncHrs) * 3600;
    const std::optional<QDateTime> last = ReadDateTime(LastSync);
    // With 6 hours and earliest 12:00, a LastSync of 05:00 would be due at 11:00 and is replaced
    // by 06:00. An unreadable LastSync is replaced too.
    if (last && last->addSecs(interval) >= earliest)
        return LastSync;
    return GeneralDateText(earliest.addSecs(-interval));
}

QString LastSyncDueAt(const QDateTime& due, int AutoSyncHrs)
{
    return GeneralDateText(due.addSecs(-qint64(AutoSyncHrs) * 3600));
}

std::optional<QDateTime> NextAllowedRequest(const std::optional<qint64>& lastRequestMs, qint64 steadyNowMs,
                                            const QDateTime& now)
{
    if (!lastRequestMs)
        return std::nullopt;
    // A request at 1,000,000 ms seen at 2,800,000 ms leaves 1,800,000 ms, so the answer is now
    // plus 30 minutes.
    const qint64 waitMs = *lastRequestMs + MinutesBetweenRequests * MsPerMinute - steadyNowMs;
    if (waitMs <= 0)
        return std::nullopt;
    return now.addMSecs(waitMs);
}

QString DueTimeText(const QString& LastSync, int AutoSyncHrs, const QDateTime& now)
{
    const std::optional<QDateTime> due = DueTime(LastSync, AutoSyncHrs, now);
    if (!due)
        return QString();
    const QString time = due->toString(QStringLiteral("HH:mm"));
    if (due->date() == now.date())
        return time;
    return QLocale().toString(due->date(), ShortDateFormat()) + QLatin1Char(' ') + time;
}

QString DueTimeText(const QString& LastSync, int AutoSyncHrs, const ComputerClock& clock, const QString& InetMinOffset)
{
    return DueTimeText(LastSync, AutoSyncHrs, ClockNow(clock, InetMinOffset).value_or(clock.Now()));
}

int MinuteBoundaries(const QDateTime& from, const QDateTime& to)
{
    // Local clock readings, so that a minute is a minute of the clock's face.
    const auto minutes = [](const QDateTime& t) {
        // The date and time are relabelled as UTC, so a change of the zone's offset between the
        // moments adds no minutes. 10:00:59 to 10:01:00 counts one, 10:00:00 to 10:00:59 none.
        return FloorDiv(QDateTime(t.date(), t.time(), Qt::UTC).toMSecsSinceEpoch(), MsPerMinute);
    };
    return int(minutes(to) - minutes(from));
}

int MinuteBoundaries(QTime from, QTime to)
{
    // Times of day are not negative, so plain division rounds down here. 23:59 to 00:01 gives
    // -1438.
    return static_cast<int>(to.msecsSinceStartOfDay() / MsPerMinute - from.msecsSinceStartOfDay() / MsPerMinute);
}

QDateTime SecondsAligned(const QDateTime& computerNow, const QDateTime& serverTime)
{
    const QTime now = computerNow.time();
    const QTime server = serverTime.time();
    return QDateTime(computerNow.date(), QTime(now.hour(), now.minute(), server.second(), server.msec()));
}

QDateTime TimeOfDaySet(const QDateTime& computerNow, const QDateTime& serverTime)
{
    // Folded into the range above -12 up to +12 hours. 23:58 to 00:01 starts as -86,220,000 ms and
    // becomes +180,000; exactly 12 hours either way goes forward.
    qint64 change = serverTime.time().msecsSinceStartOfDay() - computerNow.time().msecsSinceStartOfDay();
    if (change > MsPerDay / 2)
        change -= MsPerDay;
    else if (change <= -MsPerDay / 2)
        change += MsPerDay;
    return computerNow.addMSecs(change);
}

bool IsOwnClockChange(const std::optional<qint64>& setAtMs, qint64 noticedAtMs)
{
    // A change noticed before the setting is not its echo; a gap of exactly OwnClockChangeMs still
    // counts.
    return setAtMs && noticedAtMs >= *setAtMs && noticedAtMs - *setAtMs <= OwnClockChangeMs;
}
