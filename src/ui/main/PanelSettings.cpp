/*
 * Passes each question or change straight to the panel whose control holds the value.
 */
#include "ui/main/PanelSettings.h"

#include "ui/alarms/AlarmPanel.h"
#include "ui/logbook/LogbookPanel.h"

// Has to run before the other methods here, which follow these pointers without a check.
void PanelSettings::Attach(LogbookPanel& log, AlarmPanel& alarm)
{
    log_ = &log;
    alarm_ = &alarm;
}

bool PanelSettings::LogOn() const { return log_->LoggingOn(); }
void PanelSettings::SetLogOn(bool on) { log_->SetLoggingOn(on); }
bool PanelSettings::LogSafetyOnly() const { return log_->SafetyEventsOnly(); }
void PanelSettings::SetLogSafetyOnly(bool safetyOnly) { log_->SetSafetyEventsOnly(safetyOnly); }
void PanelSettings::EnableAlarmSoundOptions(bool enabled) { alarm_->EnableSoundOptions(enabled); }
