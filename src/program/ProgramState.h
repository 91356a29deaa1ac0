#pragma once

#include "alarms/AlarmTable.h"
#include "core/SettingsValues.h"

#include <QDate>

#include <optional>

// The main window's work panels: at most one open, and the day the logbook panel shows.
struct PanelState {
    bool CalcOpen = false;
    bool AlarmOpen = false;
    bool LogOpen = false;
    QDate LogBookDate;
};

// The program-wide values that live for the whole run. main creates one; tests
// create a fresh one per test.
struct ProgramState {
    SettingsValues settings;
    bool SyncOk = false;                   // the last synchronisation was achieved
    bool SyncBusy = false;                 // a synchronisation attempt is running
    bool DialPromptOpen = false;           // the dial-up question is on screen
    std::optional<qint64> OwnClockSetAtMs; // the steady clock when the program last set the computer clock
    bool CoordinatesValid = false;
    AlarmTableState alarms;
    int SetAlarmCount = 0; // the alarms that are set
    int SelectedAlarm = 0; // the alarm in the alarm panel's editor; 0 when there is none
    PanelState panels;

    // The alarm of SelectedAlarm; none while it names no alarm of the table.
    AlarmRecord* Selected() { return HasSelection() ? &alarms.Alarm(SelectedAlarm) : nullptr; }
    const AlarmRecord* Selected() const { return HasSelection() ? &alarms.Alarm(SelectedAlarm) : nullptr; }

private:
    bool HasSelection() const { return SelectedAlarm >= 1 && SelectedAlarm <= alarms.AlarmCount; }
};
