#pragma once

#include "core/SettingsValues.h"

// The main window's controls that hold settings, as plain values.
class FakeSettingsControls final : public SettingsControls {
public:
    bool LogOn() const override { return logOn; }
    void SetLogOn(bool on) override { logOn = on; }
    bool LogSafetyOnly() const override { return safetyOnly; }
    void SetLogSafetyOnly(bool value) override { safetyOnly = value; }
    void EnableAlarmSoundOptions(bool enabled) override { soundOptionsEnabled = enabled; }

    int logOn = -7; // neither value: tells whether loading set it
    bool safetyOnly = false;
    bool soundOptionsEnabled = true;
};
