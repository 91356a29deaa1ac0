/*
 * Passes settings through to the logbook and alarm panels, keeping no copies. Attach must come
 * before the other calls, which use its pointers unchecked, and both panels must outlive that use.
 */
#include "ui/PanelSettings.h"

#include "ui/AlarmPanel.h"
#include "ui/LogbookPanel.h"

void PanelSettings::Attach(LogbookPanel& log, AlarmPanel& alarm)
{
    log_ = &log;
    alarm_ = &alarm;
}

int PanelSettings::LogOn() const { return log_->LoggingOn() ? 1 : 0; }
// Any value but 0 switches logging on, while LogOn reports only 1 or 0.
void PanelSettings::SetLogOn(int value) { log_->SetLoggingOn(value != 0); }
bool PanelSettings::LogSafetyOnly() const { return log_->SafetyEventsOnly(); }
void PanelSettings::SetLogSafetyOnly(bool safetyOnly) { log_->SetSafetyEventsOnly(safetyOnly); }
void PanelSettings::EnableAlarmSoundOptions(bool enabled) { alarm_->EnableSoundOptions(enabled); }
