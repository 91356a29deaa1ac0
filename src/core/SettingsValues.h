#pragma once

#include "core/UnreadTexts.h"

#include <QString>

#include <cstdint>

// The clock digits' font.
struct FontRecord {
    QString Name;
    double Size = 0;
    bool Italic = false;
    bool Bold = false;

    bool operator==(const FontRecord&) const = default;
};

// The hours between synchronisations that the properties dialog offers; a
// stored value outside them takes the default.
inline constexpr int MinSyncHours = 1;
inline constexpr int MaxSyncHours = 200;
// The longest wait before an unanswered safety alarm escalates: a day.
inline constexpr int MaxEscalateMinutes = 1440;

// The in-memory settings of the sections "Font", "General" and "Sun", read at
// start-up and written at exit. Each value bears the name of its key.
struct SettingsValues {
    FontRecord ClockFont;
    QString ForeColor; // held as the text read; empty means white
    std::int32_t BackColor = 0;

    QString Sound;
    bool Audible = false;         // alarms play sound
    bool AutoSync = false;        // the internet clock is in use
    std::int16_t AutoSyncHrs = 0; // MinSyncHours to MaxSyncHours
    bool UTCRule = false;
    QString InetMinOffset; // whole minutes added to the computer's clock
    QString SyncSite;
    QString LastSync;
    bool DayLight = false;
    bool AutoDayLight = false; // DayLight follows the computer's own time zone
    QString LatDeg, LatMin, LongDeg, LongMin;
    bool StartWithWindows = false;
    QString DefaultInterval;
    std::int16_t Connection = 0;
    std::int32_t Zone = 0;
    bool LogToJournal = true; // each logbook entry also goes to the system journal
    // Minutes a safety alarm rings unanswered before it escalates; 0: never.
    std::int16_t EscalateMinutes = 0;
    QString EscalateCommand; // the program told of an escalation; empty: none
    UnreadTexts Unread;      // keys whose stored text could not be read, as "Section/Key"

    bool operator==(const SettingsValues&) const = default;
};

// The two logging settings, held by the logbook panel's controls and read at each entry.
class LoggingSwitches {
public:
    virtual ~LoggingSwitches() = default;
    virtual bool LogOn() const = 0;         // whether chkLog is checked
    virtual bool LogSafetyOnly() const = 0; // whether optSafetyOnly is selected
};

// Settings that live in controls of the main window rather than in SettingsValues.
class SettingsControls : public LoggingSwitches {
public:
    virtual void SetLogOn(bool on) = 0;
    virtual void SetLogSafetyOnly(bool safetyOnly) = 0;
    virtual void EnableAlarmSoundOptions(bool enabled) = 0; // optDefault and optNamed
};
