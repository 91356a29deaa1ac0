#pragma once

#include "alarms/AlarmTable.h"
#include "platform/files/RingingRecord.h"

#include <QList>

// The alarm of the table that a recorded window was for: the one with its
// Id, whatever was edited since. A record of an older version names no Id,
// and the alarms of an older settings file have theirs from this run only:
// then its number with its message, or else its message with its expiry.
// 0 when none is, or when the alarm found is among `taken`.
int AlarmOfRecorded(const AlarmTableState& alarms, const RingingAlarm& recorded, const QList<int>& taken);
