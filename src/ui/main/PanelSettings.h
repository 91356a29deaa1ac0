#pragma once

#include "core/SettingsValues.h"

class AlarmPanel;
class LogbookPanel;

// The settings that the panels' controls hold rather than SettingsValues: the
// logbook panel's logging switches, which the writer reads at each entry, and
// the alarm panel's sound choice.
class PanelSettings final : public SettingsControls {
public:
    // The panels are built after the writer that reads them; nothing is read before.
    void Attach(LogbookPanel& log, AlarmPanel& alarm);

    bool LogOn() const override;
    void SetLogOn(bool on) override;
    bool LogSafetyOnly() const override;
    void SetLogSafetyOnly(bool safetyOnly) override;
    void EnableAlarmSoundOptions(bool enabled) override;

private:
    LogbookPanel* log_ = nullptr;
    AlarmPanel* alarm_ = nullptr;
};
