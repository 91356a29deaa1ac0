#include "alarms/AlarmRules.h"

#include "core/ClockTime.h"
#include "core/Conversions.h"

std::optional<QString> FormatAsTime(const QString& typed)
{
    const std::optional<QTime> time = TimeOfDay(typed);
    if (!time)
        return std::nullopt;
    return time->toString(QStringLiteral("HH:mm"));
}

std::optional<QString> ExpiryAfter(const QDateTime& now, const QString& interval)
{
    const std::optional<QTime> length = TimeOfDay(interval);
    if (!length)
        return std::nullopt;
    const QDateTime t = now.addSecs((60 * length->hour() + length->minute()) * 60);
    return t.toString(QStringLiteral("HH:mm"));
}

bool ExpiresAt(const AlarmRecord& alarm, int hour, int minute)
{
    const QString& expire = alarm.Expire;
    return alarm.AlarmSet && static_cast<int>(Conversions::LeadingNumber(expire.left(2))) == hour &&
        static_cast<int>(Conversions::LeadingNumber(expire.right(2))) == minute;
}

void DeleteAlarm(AlarmTableState& alarms, int n)
{
    if (n < 1 || n > alarms.AlarmCount)
        return;
    for (int j = n; j < alarms.AlarmCount; ++j)
        alarms.Alarm(j) = alarms.Alarm(j + 1);
    AlarmRecord& last = alarms.Alarm(alarms.AlarmCount);
    last = AlarmRecord();
    last.Expire = last.Interval = QStringLiteral("00:00");
    alarms.AlarmCount -= 1;
}

int CountSetAlarms(const AlarmTableState& alarms)
{
    int count = 0;
    for (int n = 1; n <= alarms.AlarmCount; ++n)
        count += alarms.Alarm(n).AlarmSet ? 1 : 0;
    return count;
}
