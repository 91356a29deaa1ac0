#pragma once

#include "alarms/MissedAlarms.h"
#include "alarms/TimerClock.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class ComputerClock;
class LastRunningRecord;
struct AlarmTableState;

// The displayed minute and its duties: which alarms are due, which were missed
// while the program was not running, the computer slept, the clock jumped or
// skipped, the new day, and the housekeeping of each minute. It opens no
// window: it says what is due with signals, and the main window's units act
// on them. The only keeper of the minute seen last.
//
// Minutes are whole date-times of the displayed clock, compared as instants:
// every minute the clock shows is examined once, however it got there (a step,
// a jump back, the repeated hour as daylight time ends); a minute it went past
// unseen or skipped has its alarms told at the first minute after it.
class MinuteWatch final : public QObject {
    Q_OBJECT
public:
    // offset is the internet clock's whole minutes (InetMinOffset), read at each look.
    // The interval timers of alarms follow the displayed clock (see TimerClock.h).
    MinuteWatch(const ComputerClock& clock, LastRunningRecord& lastRunning, AlarmTableState& alarms,
                const QString& offset, QObject* parent = nullptr);

    // At start-up: the minute in which it runs counts as seen, the alarms whose
    // minute passed while the program was not running are told, and the minute
    // is recorded. A record that cannot be written is not trusted: it may be
    // older than the last run, whose answered alarms would ring again. With no
    // minute to count from (a first start, or such a record), the alarms of the
    // start-up minute are told as due.
    void Start();
    // One beat, with the computer clock's milliseconds since 1970: when the
    // displayed minute has moved since the last look, its duties are done.
    void Beat(qint64 msecsSinceEpoch);
    // The set alarms of this displayed minute are due, and the minute's
    // housekeeping is asked for; once for each minute shown.
    void CheckAlarms(const QDateTime& minute);

signals:
    // A new displayed minute: the clocks are to be drawn before its duties.
    void NewMinuteShown();
    // The computer's date differs from the one the last check saw.
    void DayChanged();
    // The displayed clock was set: these timers' Expire moved to the minute in
    // which their interval ends; told before the alarms due or missed.
    void TimersFollowedClock(const QList<MovedTimer>& moved);
    // These alarms' minute has come, in their order in the table; none that rings already.
    void AlarmsDue(const QList<int>& numbers);
    // These alarms' minute went by unseen; shown is the displayed minute now.
    void AlarmsMissed(const QList<MissedAlarm>& missed, const QDateTime& shown, MissedWhile cause);
    // A new minute has been examined: the synchronisation check follows, and
    // the quarter-hourly save when a quarter hour began since the last check.
    void MinuteExamined(bool quarterHour);
    // The check of a new minute is over: the caption shows the date.
    void CheckFinished();
    // The minute could not be recorded, the first time in this run; atStart:
    // at start-up, so that the record's alarms were not told.
    void RecordFailed(const QString& reason, bool atStart);

private:
    // The clocks at a look, for the cause of a jump.
    struct Look {
        qint64 shownMs = 0;
        qint64 steadyMs = 0;
        qint64 sinceBootMs = 0;
    };

    void MinuteDuties(const QDateTime& shown, MissedWhile cause);
    void FollowClock(const QDateTime& shown);
    void DayCheck();
    void TellDue(const QDateTime& minute);
    void TellMissed(const std::optional<QDateTime>& after, const QDateTime& minute, const QDateTime& shown,
                    MissedWhile cause, UntilMinute untilMinute);
    // False when the minute could not be recorded.
    bool Record(const QDateTime& minute, bool atStart);
    Look LookAt(const QDateTime& shown) const;

    const ComputerClock& clock_;
    LastRunningRecord& lastRunning_;
    AlarmTableState& alarms_;
    const QString& offset_;
    // What was seen last: nothing yet at start.
    qint64 computerMinuteLookedAt_ = -1; // counted from 1970, at the last beat that worked out the time
    QString offsetLookedAt_;
    std::optional<Look> lastLook_;
    std::optional<QDateTime> minuteShown_; // none while the offset is no number
    QDateTime lastShown_;                  // the displayed minute of the last duties
    QDate lastDateSeen_;
    QDateTime lastChecked_;
    bool quarterHourUnseen_ = false; // a quarter hour was among the minutes a jump passed over
    bool recordFailureTold_ = false;
};
