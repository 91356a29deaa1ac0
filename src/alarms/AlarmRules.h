#pragma once

#include "alarms/AlarmTable.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The rules of the alarm table that the editor, the minute check and the
// ringing window share.

// A time typed as "hh:mm" written as "hh:nn"; no value when it is not a time of day.
std::optional<QString> FormatAsTime(const QString& typed);

// Whether a timer can run for this interval: a time of day from 00:01 to 23:59.
bool IsTimerInterval(const QString& interval);

// The time of day an alarm's Expire names: its first two characters read as
// the hour, its last two as the minute. No value when that is no time of day
// (25:00), so such an alarm never rings.
std::optional<QTime> ExpiryTime(const AlarmRecord& alarm);

// Whether an armed alarm's Expire names this hour and minute.
bool ExpiresAt(const AlarmRecord& alarm, int hour, int minute);

// Removes alarm n and moves the later alarms down one slot, each with its
// Ringing mark. The freed last slot holds the cleared values.
void DeleteAlarm(AlarmTableState& alarms, int n);

int CountSetAlarms(const AlarmTableState& alarms);

// Gives each alarm that has no Id of its own a new one: a new alarm, one of an
// older settings file, or one whose Id an earlier alarm has (a copied block).
void GiveAlarmsIds(AlarmTableState& alarms);
