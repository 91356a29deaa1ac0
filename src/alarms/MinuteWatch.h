#pragma once

#include "alarms/MissedAlarms.h"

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
// while the program was not running or the computer slept, the new day, and
// the housekeeping of each minute. It opens no window: it says what is due with
// signals, and the main window's units act on them. The only keeper of the
// minute seen last.
class MinuteWatch final : public QObject {
    Q_OBJECT
public:
    // offset is the internet clock's whole minutes (InetMinOffset), read at each look.
    MinuteWatch(const ComputerClock& clock, LastRunningRecord& lastRunning, const AlarmTableState& alarms,
                const QString& offset, QObject* parent = nullptr);

    // At start-up: the minute in which it runs counts as seen, the alarms whose
    // minute passed while the program was not running are told, and the minute
    // is recorded. On a first start, with no minute recorded, the alarms of the
    // start-up minute are told as due.
    void Start();
    // One beat, with the computer clock's milliseconds since 1970: when the
    // displayed minute has moved since the last look, its duties are done.
    void Beat(qint64 msecsSinceEpoch);
    // The duties of a new displayed minute: after a sleep or a stall, the alarms
    // of the minutes no beat saw are told first; then CheckAlarms, and the minute is recorded.
    void MinuteDuties(const QDateTime& shown);
    // Once a minute, with the displayed clock's hour and minute: the set alarms
    // of that minute are due, and the minute's housekeeping is asked for.
    void CheckAlarms(int hour, int minute);

signals:
    // A new displayed minute: the clocks are to be drawn before its duties.
    void NewMinuteShown();
    // The computer's date differs from the one the last check saw.
    void DayChanged();
    // These alarms' minute has come, in their order in the table.
    void AlarmsDue(const QList<int>& numbers);
    // These alarms' minute went by unseen; shown is the displayed minute now.
    void AlarmsMissed(const QList<MissedAlarm>& missed, const QDateTime& shown, MissedWhile cause);
    // A new minute has been examined: the synchronisation check follows, and
    // the quarter-hourly save when a quarter hour began since the last check.
    void MinuteExamined(bool quarterHour);
    // The check of a new minute is over: the caption shows the date.
    void CheckFinished();

private:
    void DayCheck();
    void TellDue(int hour, int minute);
    void TellMissed(const std::optional<QDateTime>& after, const QDateTime& until, const QDateTime& shown,
                    MissedWhile cause);

    const ComputerClock& clock_;
    LastRunningRecord& lastRunning_;
    const AlarmTableState& alarms_;
    const QString& offset_;
    // What was seen last: nothing yet at start.
    qint64 computerMinuteLookedAt_ = -1; // counted from 1970, at the last beat that worked out the time
    QString offsetLookedAt_;
    std::optional<int> minuteOfDayShown_; // the displayed minute of the day
    QDateTime lastShown_;                 // the displayed minute of the last duties
    QDate lastDateSeen_;
    std::optional<int> lastMinuteChecked_;
    bool quarterHourUnseen_ = false; // a quarter hour was among the minutes a jump passed over
};
