#include "alarms/MinuteWatch.h"

#include "alarms/AlarmRules.h"
#include "alarms/AlarmTable.h"
#include "core/ClockTime.h"
#include "platform/clock/ComputerClock.h"
#include "platform/files/LastRunningRecord.h"

#include <algorithm>
#include <utility>

namespace {

QDateTime MinuteOf(const QDateTime& shown)
{
    const QTime t = shown.time();
    return shown.addMSecs(-(t.second() * 1000 + t.msec()));
}

} // namespace

MinuteWatch::MinuteWatch(const ComputerClock& clock, LastRunningRecord& lastRunning, AlarmTableState& alarms,
                         const QString& offset, QObject* parent)
    : QObject(parent), clock_(clock), lastRunning_(lastRunning), alarms_(alarms), offset_(offset)
{
}

void MinuteWatch::Start()
{
    const std::optional<QDateTime> shown = ClockNow(clock_.Now(), offset_);
    if (!shown)
        return;
    const QDateTime minute = MinuteOf(*shown);
    minuteShown_ = lastShown_ = minute;
    lastLook_ = LookAt(*shown);
    FollowClock(*shown);
    const std::optional<QDateTime> recorded = lastRunning_.Read();
    if (Record(minute, true) && recorded) {
        TellMissed(recorded, minute, *shown, MissedWhile::NotRunning, UntilMinute::Missed);
        return;
    }
    // No earlier minute to count from (a first start, or a record that cannot be trusted):
    // the start-up minute's own alarms are due now.
    TellDue(minute);
}

void MinuteWatch::Beat(qint64 msecsSinceEpoch)
{
    // Two beats a second, nearly all of them in the same minute: the local time
    // is worked out only when the computer's minute (the offsets of local time
    // are whole minutes) or the internet clock's offset has moved since the last look.
    const qint64 computerMinute = (msecsSinceEpoch - (msecsSinceEpoch % 60000 + 60000) % 60000) / 60000;
    if (computerMinute == computerMinuteLookedAt_ && offset_ == offsetLookedAt_)
        return;
    computerMinuteLookedAt_ = computerMinute;
    offsetLookedAt_ = offset_;

    // The first beat that shows a new minute does the minute's duties, so that
    // a minute whose second 00 no beat saw (the computer busy) is not skipped.
    const std::optional<QDateTime> shown = ClockNow(QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch), offset_);
    const std::optional<QDateTime> minute = shown ? std::optional(MinuteOf(*shown)) : std::nullopt;
    const std::optional<Look> look = shown ? std::optional(LookAt(*shown)) : std::nullopt;
    const std::optional<Look> previous = std::exchange(lastLook_, look);
    if (minute == minuteShown_)
        return;
    minuteShown_ = minute;
    emit NewMinuteShown();
    if (!shown || !look)
        return;
    const MissedWhile cause = previous
        ? CauseOfJump(look->shownMs - previous->shownMs, look->steadyMs - previous->steadyMs,
                      look->sinceBootMs - previous->sinceBootMs)
        : MissedWhile::HeldUp;
    MinuteDuties(*shown, cause);
}

void MinuteWatch::MinuteDuties(const QDateTime& shown, MissedWhile cause)
{
    // First: a clock set forward must not ring a timer whose interval is not over.
    FollowClock(shown);
    const QDateTime minute = MinuteOf(shown);
    if (lastShown_.isValid() && lastShown_ < minute) {
        QList<ShownMinute> passed = ShownMinutes(lastShown_, minute);
        passed.removeLast(); // the new minute itself, checked below
        if (!passed.isEmpty()) {
            quarterHourUnseen_ = std::any_of(passed.begin(), passed.end(),
                                             [](const ShownMinute& m) { return m.time.minute() % 15 == 0; });
            // A step of one minute over the hour that daylight time skips is no fault of anyone's.
            if (std::all_of(passed.begin(), passed.end(), [](const ShownMinute& m) { return m.skipped; }))
                cause = MissedWhile::Running;
            DayCheck(); // the late entries belong to the new day's logbook
            TellMissed(lastShown_, minute, shown, cause, UntilMinute::Checked);
        }
    }
    // A minute the clock was set back to is examined like any other.
    lastShown_ = minute;
    CheckAlarms(minute);
    Record(minute, false);
}

void MinuteWatch::CheckAlarms(const QDateTime& minute)
{
    DayCheck();
    if (lastChecked_ == minute)
        return;
    lastChecked_ = minute;
    TellDue(minute);
    const bool quarterHour = std::exchange(quarterHourUnseen_, false) || minute.time().minute() % 15 == 0;
    emit MinuteExamined(quarterHour);
    DayCheck();
    emit CheckFinished();
}

void MinuteWatch::FollowClock(const QDateTime& shown)
{
    const QList<MovedTimer> moved = FollowDisplayedClock(alarms_, shown, clock_.SinceBootMs());
    if (!moved.isEmpty())
        emit TimersFollowedClock(moved);
}

void MinuteWatch::TellDue(const QDateTime& minute)
{
    const int hour = minute.time().hour();
    const int minuteOfHour = minute.time().minute();
    QList<int> due;
    for (int n = 1; n <= alarms_.AlarmCount; ++n) {
        // One that still rings is not rung again: a clock set back over its minute shows that minute twice.
        const AlarmRecord& alarm = alarms_.Alarm(n);
        if (!alarm.Ringing && ExpiresAt(alarm, hour, minuteOfHour))
            due.append(n);
    }
    if (!due.isEmpty())
        emit AlarmsDue(due);
}

void MinuteWatch::DayCheck()
{
    const QDate today = clock_.Now().date();
    if (today != lastDateSeen_) {
        lastDateSeen_ = today;
        emit DayChanged();
    }
}

void MinuteWatch::TellMissed(const std::optional<QDateTime>& after, const QDateTime& minute, const QDateTime& shown,
                             MissedWhile cause, UntilMinute untilMinute)
{
    const QList<MissedAlarm> missed = MissedAlarms(alarms_, after, minute, untilMinute);
    if (!missed.isEmpty())
        emit AlarmsMissed(missed, shown, cause);
}

bool MinuteWatch::Record(const QDateTime& minute, bool atStart)
{
    if (lastRunning_.Write(minute))
        return true;
    if (!std::exchange(recordFailureTold_, true))
        emit RecordFailed(lastRunning_.WriteFailure(), atStart);
    return false;
}

MinuteWatch::Look MinuteWatch::LookAt(const QDateTime& shown) const
{
    return {shown.toMSecsSinceEpoch(), clock_.SteadyMs(), clock_.SinceBootMs()};
}
