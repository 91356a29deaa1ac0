#pragma once

#include "alarms/AlarmTable.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// Alarms whose minute went by while nobody looked: the program was not
// running, the computer slept or stalled past the minute, the clock was moved
// forward, or it skipped the minute as daylight time began. An "hh:nn" expiry
// names one minute in any 24 hours, so no more than a day is looked back for it.

// A minute as the displayed clock named it.
struct ShownMinute {
    QDateTime at;         // when it was shown; for a skipped minute, the first minute after it
    QDate date;           // the date the clock read
    QTime time;           // the hour and minute the clock read
    bool skipped = false; // never shown: the clock went on past it (daylight time began)

    bool operator==(const ShownMinute&) const = default;
};

// The minutes the displayed clock named after the minute `after` up to and
// including the minute `until`, in the order they came, the last 24 hours of
// them at most; a minute the clock skipped comes where it would have been.
// The minutes of an hour the clock repeated come twice. Nothing when `until`
// is not after `after`. Seconds are ignored.
QList<ShownMinute> ShownMinutes(const QDateTime& after, const QDateTime& until);

struct MissedAlarm {
    int n = 0;     // the alarm's number
    QDateTime due; // the minute it should have rung: the latest such, for a timer its only one
    // The time of day it was due, when the clock skipped it; due is then the first minute after.
    std::optional<QTime> skippedTime{};
    // After more than a day unseen: the minute seen last before it, and how
    // many times the alarm was due since.
    QDateTime since{};
    int timesDue = 1;

    bool operator==(const MissedAlarm&) const = default;
};

// Whether the minute `until` itself was missed too (at start-up it was: the
// minute of start-up counts as seen), or is left to the usual check (after a jump).
enum class UntilMinute { Missed, Checked };

// The armed alarms, not already ringing, whose minute the displayed clock
// named (or skipped) after the minute `after` and up to `until`. An alarm of
// the clock rings once for its latest such minute within the last day; a
// timer runs once, so it is due at its first such minute. In the order they
// would have rung, then by number. Nothing when there is no `after`, or it is
// not before `until`. Seconds are ignored.
QList<MissedAlarm> MissedAlarms(const AlarmTableState& alarms, const std::optional<QDateTime>& after,
                                const QDateTime& until, UntilMinute untilMinute = UntilMinute::Missed);

enum class MissedWhile {
    NotRunning,        // between two runs of the program
    Asleep,            // the computer was suspended
    ClockMovedForward, // the computer's clock or the internet clock's offset moved the displayed clock on
    HeldUp,            // the program ran no beat for a while, the computer awake
    Running,           // nothing was missed but the minutes the clock skipped
};

// The cause of a jump of the displayed clock, from how far each clock went on
// since the beat before: the displayed clock, the steady clock that stops in
// a suspend, and the one that runs on through it.
MissedWhile CauseOfJump(qint64 shownMs, qint64 steadyMs, qint64 sinceBootMs);

// The ringing window's line: "Expired on 14:05 (missed while Veltrane was not
// running)"; the short date comes before the time when the minute was not on
// the day of `now`.
QString MissedExpiryText(const MissedAlarm& missed, const QDateTime& now, MissedWhile cause);

// The third text of the expiry's logbook entry: ", due at 14:05, missed while
// the computer was asleep", dated the same way.
QString MissedLogText(const MissedAlarm& missed, const QDateTime& now, MissedWhile cause);

// The start-up notice when the running minute cannot be recorded, with the reason.
QString RecordFailedNotice(const QString& reason);
// The same for the status bar, when it fails later: its text, and its tip with the reason.
QString RecordFailedStatus();
QString RecordFailedTip(const QString& reason);

// "2 missed" for the status bar; empty when none is.
QString MissedStatusText(int missedCount);
