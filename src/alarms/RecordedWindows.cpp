/*
 * Matches a recorded ringing window to an alarm of the table: by Id first, then by number and
 * message, then by message and expiry.
 */
#include "alarms/RecordedWindows.h"

int AlarmOfRecorded(const AlarmTableState& alarms, const RingingAlarm& recorded, const QList<int>& taken)
{
    // An alarm found by its Id but already taken gives 0 at once; an empty Id, or one found
    // nowhere, goes on to the weaker matches.
    const auto free = [&](int n) { return n > 0 && !taken.contains(n) ? n : 0; };
    if (!recorded.id.isEmpty())
        for (int n = 1; n <= alarms.AlarmCount; ++n)
            if (alarms.Alarm(n).Id == recorded.id)
                return free(n);
    // The number first: the table saved at the end may have moved the alarm.
    const auto same = [&](int n, bool atItsNumber) {
        const AlarmRecord& a = alarms.Alarm(n);
        return a.Message == recorded.message && (atItsNumber || a.Expire == recorded.expire) && !taken.contains(n);
    };
    if (recorded.number >= 1 && recorded.number <= alarms.AlarmCount && same(recorded.number, true))
        return recorded.number;
    for (int n = 1; n <= alarms.AlarmCount; ++n)
        if (same(n, false))
            return n;
    return 0;
}
