#include "alarms/MinuteWatch.h"

#include "alarms/AlarmRules.h"
#include "alarms/AlarmTable.h"
#include "core/ClockTime.h"
#include "platform/ComputerClock.h"
#include "platform/LastRunningRecord.h"

#include <algorithm>
#include <utility>

namespace {

QDateTime MinuteOf(const QDateTime& shown)
{
    return QDateTime(shown.date(), QTime(shown.time().hour(), shown.time().minute()));
}

} // namespace

MinuteWatch::MinuteWatch(const ComputerClock& clock, LastRunningRecord& lastRunning, const AlarmTableState& alarms,
                         const QString& offset, QObject* parent)
    : QObject(parent), clock_(clock), lastRunning_(lastRunning), alarms_(alarms), offset_(offset)
{
}

void MinuteWatch::Start()
{
    const QDateTime now = clock_.Now();
    minuteOfDayShown_ = DisplayedMinuteOfDay(now.time(), offset_);
    const std::optional<QDateTime> shown = ClockNow(now, offset_);
    if (!shown)
        return;
    const QDateTime minute = MinuteOf(*shown);
    const std::optional<QDateTime> lastRunning = lastRunning_.Read();
    TellMissed(lastRunning, minute, *shown, MissedWhile::NotRunning);
    lastShown_ = minute;
    lastRunning_.Write(minute);
    // A first start has no earlier minute to count from: its own minute's alarms are due now.
    if (!lastRunning)
        TellDue(minute.time().hour(), minute.time().minute());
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
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch);
    const std::optional<int> minute = DisplayedMinuteOfDay(now.time(), offset_);
    if (minute == minuteOfDayShown_)
        return;
    minuteOfDayShown_ = minute;
    emit NewMinuteShown();
    if (const std::optional<QDateTime> shown = ClockNow(now, offset_))
        MinuteDuties(*shown);
}

void MinuteWatch::MinuteDuties(const QDateTime& shown)
{
    const QDateTime minute = MinuteOf(shown);
    const QList<QDateTime> unseen = UnseenMinutes(lastShown_, minute);
    if (!unseen.isEmpty()) {
        // 15:05 after 13:05 is a new minute too, though its number is the same.
        lastMinuteChecked_.reset();
        quarterHourUnseen_ =
            std::any_of(unseen.begin(), unseen.end(), [](const QDateTime& m) { return m.time().minute() % 15 == 0; });
        DayCheck(); // the late entries belong to the new day's logbook
        // No further back than a day from the new minute, whose own alarms ring as usual.
        const QDateTime after = std::max(lastShown_, minute.addDays(-1));
        TellMissed(after, minute.addSecs(-60), shown, MissedWhile::Asleep);
    }
    lastShown_ = minute;
    CheckAlarms(minute.time().hour(), minute.time().minute());
    lastRunning_.Write(minute);
}

void MinuteWatch::CheckAlarms(int hour, int minute)
{
    DayCheck();
    if (lastMinuteChecked_ == minute)
        return;
    lastMinuteChecked_ = minute;
    TellDue(hour, minute);
    const bool quarterHour = std::exchange(quarterHourUnseen_, false) || minute % 15 == 0;
    emit MinuteExamined(quarterHour);
    DayCheck();
    emit CheckFinished();
}

void MinuteWatch::TellDue(int hour, int minute)
{
    QList<int> due;
    for (int n = 1; n <= alarms_.AlarmCount; ++n) {
        if (ExpiresAt(alarms_.Alarm(n), hour, minute))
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

void MinuteWatch::TellMissed(const std::optional<QDateTime>& after, const QDateTime& until, const QDateTime& shown,
                             MissedWhile cause)
{
    const QList<MissedAlarm> missed = MissedAlarms(alarms_, after, until);
    if (!missed.isEmpty())
        emit AlarmsMissed(missed, shown, cause);
}
