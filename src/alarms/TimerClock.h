#pragma once

#include "alarms/AlarmTable.h"

#include <QDateTime>
#include <QList>
#include <QString>

// Interval timers run on the clock since boot (ComputerClock::SinceBootMs),
// which setting the computer clock does not move and a sleep does not stop: a
// timer rings after its interval of real time, whatever is done to the
// computer's clock or the internet clock's offset. Its Expire, the minute of
// the displayed clock it rings in, follows that clock. The stored form is the
// Expire alone, as always; a timer loaded from it is due at that minute's next
// coming. Clock-time alarms keep their minute.

// Sets timer's Expire and deadline for the interval from now: `shown` on the
// displayed clock, `sinceBootMs` on the clock since boot. The seconds of now
// are dropped, never carried into the minute, so it rings at the start of its
// Expire minute. False, nothing changed, for an interval that is no time of day.
bool StartTimer(AlarmRecord& timer, const QString& interval, const QDateTime& shown, qint64 sinceBootMs);

struct MovedTimer {
    int n = 0;
    bool setBack = false; // the clock was set back, so the expiry is earlier

    bool operator==(const MovedTimer&) const = default;
};

// For each set timer that is not ringing: one without a deadline for its
// Expire (loaded, typed, turned into a timer) is given that of the minute's
// next coming; the Expire of every other becomes the displayed minute nearest
// its deadline, or the minute shown when that is past. The timers whose Expire
// moved, in table order: the displayed clock was set since their deadline was.
QList<MovedTimer> FollowDisplayedClock(AlarmTableState& alarms, const QDateTime& shown, qint64 sinceBootMs);

// The trailing text of the "SA" entry of a timer the clock moved:
// ", expires at 09:53 (the clock was set back)".
QString MovedExpiryText(const QString& expire, bool setBack);
