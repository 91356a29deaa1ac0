#pragma once

#include "core/UnreadTexts.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

class SettingsStore;

inline constexpr int MaxAlarms = 30;

// When a set timer is due, on the clock since boot that no setting of the
// computer clock moves (see TimerClock.h); never stored.
struct TimerDeadline {
    qint64 sinceBootMs = 0;
    QString expire; // the Expire it was worked out for: another one (typed, loaded) makes it stale

    bool operator==(const TimerDeadline&) const = default;
};

// One alarm: a clock-time alarm or an interval timer, either of which may be a
// safety check that a person in the field answers by checking in.
struct AlarmRecord {
    QString Message;
    bool TypeTimer = false;
    QString Expire;       // hh:nn; " " while not set
    QString Interval;     // hh:nn, timers only
    bool Safety = false;  // answered by checking in
    QString LastPosition; // hh:nn and the location of the last check-in
    bool Repeat = false;  // retained after it has rung
    bool AlarmSet = false;
    QString AudioPath;                     // empty: the default sound
    QString Id;                            // stays whatever is edited: how the ringing record finds the alarm
    bool Ringing = false;                  // never stored
    bool CheckInOpen = false;              // a check-in window answers it; never stored
    std::optional<TimerDeadline> Deadline; // a set timer's; never stored
    UnreadTexts Unread;                    // fields whose stored text could not be read, by key name

    bool operator==(const AlarmRecord&) const = default;
};

// The alarms, known by their number 1 to AlarmCount; no gaps.
struct AlarmTableState {
    std::array<AlarmRecord, MaxAlarms> AlarmTable{};
    std::int16_t AlarmCount = 0;
    UnreadTexts Unread; // "Count", when its stored text could not be used

    AlarmRecord& Alarm(int n) { return AlarmTable.at(n - 1); }
    const AlarmRecord& Alarm(int n) const { return AlarmTable.at(n - 1); }

    bool operator==(const AlarmTableState&) const = default;
};

// Reads the table from the section "Alarms". A field that cannot be read keeps
// the value it had, and its text is written back as it stands while that value
// is unchanged; so is a "Count" that is not a whole number or more than the
// table holds. Each is told in the lines returned, for the start-up notice.
QStringList LoadAlarms(const SettingsStore& store, AlarmTableState& alarms);
// Writes "Count" and the keys of each alarm; no key is ever removed.
// False when the store could not be written.
bool SaveAlarms(const AlarmTableState& alarms, SettingsStore& store);
