#pragma once

#include "alarms/AlarmTable.h"
#include "core/SettingsValues.h"

// The program-wide values that live for the whole run. main creates one; tests
// create a fresh one per test.
struct ProgramState {
    SettingsValues settings;
    bool SyncOk = false;         // the last synchronisation was achieved
    bool SyncBusy = false;       // a synchronisation attempt is running
    bool DialPromptOpen = false; // the dial-up question is on screen
    bool SettingTime = false;    // the program itself is setting the computer clock
    bool CoordinatesValid = false;
    AlarmTableState alarms;
    int SetAlarmCount = 0; // the alarms that are set
};
