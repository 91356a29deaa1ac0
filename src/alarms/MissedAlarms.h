#pragma once

#include "alarms/AlarmTable.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// Alarms whose minute went by while nobody looked: the program was not
// running, or the computer slept or stalled past the minute. An "hh:nn"
// expiry names one minute in any 24 hours, so no more than a day is looked back.

struct MissedAlarm {
    int n = 0;     // the alarm's number
    QDateTime due; // the minute it should have rung

    bool operator==(const MissedAlarm&) const = default;
};

// The armed alarms, not already ringing, whose expiry minute lies after the
// minute `after` and at or before `until`, at most 24 hours before `until`;
// each with the latest such minute. In the order they would have rung: by
// due minute, then by number. Nothing when there is no `after`, or it is not
// before `until`. Local time as the clock reads it; seconds are ignored.
// At start-up: `after` is the last recorded running minute, `until` the
// displayed minute now (the minute of start-up counts as seen, so its alarms
// are here too). After a jump of the displayed clock: the minute shown
// before and the minute before the new one, whose own alarms ring as usual.
QList<MissedAlarm> MissedAlarms(const AlarmTableState& alarms, const std::optional<QDateTime>& after,
                                const QDateTime& until);

// The minutes a forward jump of the displayed clock from `previous` to `now`
// stepped over: after the one and before the other, the last 24 hours of them
// at most. Nothing for a step of one minute, a backward jump or no previous
// minute. Seconds are ignored. (The alarms due in those minutes come far
// cheaper from MissedAlarms than from the minute check run for each.)
QList<QDateTime> UnseenMinutes(const QDateTime& previous, const QDateTime& now);

enum class MissedWhile { NotRunning, Asleep };

// The ringing window's line: "Expired on 14:05 (missed while Veltrane was not
// running)"; the short date comes before the time when the minute was not on
// the day of `now`.
QString MissedExpiryText(const QDateTime& due, const QDateTime& now, MissedWhile cause);

// The third text of the expiry's logbook entry: ", due at 14:05, missed while
// the computer was asleep", dated the same way.
QString MissedLogText(const QDateTime& due, const QDateTime& now, MissedWhile cause);

// "2 missed" for the status bar; empty when none is.
QString MissedStatusText(int missedCount);
