#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <array>
#include <optional>

#include "core/ZoneTable.h"

class ComputerClock;

// The displayed clock: the computer's clock plus InetMinOffset whole minutes.
// No value when InetMinOffset is not a number.
std::optional<QDateTime> ClockNow(const ComputerClock& clock, const QString& InetMinOffset);
// The same for a computer time already read.
std::optional<QDateTime> ClockNow(const QDateTime& computerNow, const QString& InetMinOffset);

// ClockNow as "hh:nn"; empty when it cannot be computed.
QString ClockTimeText(const ComputerClock& clock, const QString& InetMinOffset);
// The same for a computer time already read.
QString ClockTimeText(const QDateTime& computerNow, const QString& InetMinOffset);

// The minute of the day (hour * 60 + minute) of a computer time of day moved
// by InetMinOffset minutes; no value when InetMinOffset is not a number. It
// changes exactly when the displayed minute does, and is far cheaper to get
// than ClockTimeText, for the beat that asks twice a second.
std::optional<int> DisplayedMinuteOfDay(QTime computerTime, const QString& InetMinOffset);

// Hours and minutes as "hh:nn", two digits each; hours are not wrapped (24:00).
QString HourMinuteText(int hours, int minutes);

// A time of day "hh:nn" read back; no value for any other text.
std::optional<QTime> TimeOfDay(const QString& hhnn);

// The six clock texts for local time T in zone Zone: each zone's offset from the
// local one, wrapping at midnight; in daylight time UTC is one hour less,
// unless the local zone is UTC itself.
std::array<QString, ZoneCount> ZoneClockTexts(QTime T, int Zone, bool DayLight);

// While AutoDayLight is on, DayLight follows the computer's own time zone: whether
// daylight time is in force there now; or, for a computer whose zone is known not
// to be a North American one, in the operator's zone Zone by its North American
// rule. True when DayLight changed.
bool FollowComputerDaylight(bool AutoDayLight, int Zone, bool& DayLight, const ComputerClock& clock);

// "Veltrane --" + "dddd MMMM dd,yyyy " + "[Daylight Time]" or "[Standard Time]".
QString CaptionText(QDate computerDate, bool DayLight);
