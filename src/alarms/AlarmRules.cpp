/*
 * Turns the texts of alarm records into times of day and edits the alarm table in place. Expiry
 * checks go through one parser, which reads the hour and minute from the ends of the text, so an
 * expiry that names no time matches no minute. Table functions number alarms from 1 to AlarmCount.
 */
#include "alarms/AlarmRules.h"

#include "core/ClockTime.h"
#include "core/Conversions.h"

#include <QRandomGenerator>
#include <QSet>

std::optional<QString> FormatAsTime(const QString& typed)
{
    const std::optional<QTime> time = TimeOfDay(typed);
    if (!time)
        return std::nullopt;
    return time->toString(QStringLiteral("HH:mm"));
}

bool IsTimerInterval(const QString& interval)
{
    const std::optional<QTime> length = TimeOfDay(interval);
    return length && *length != QTime(0, 0);
}

namespace {

// Two digits, as nearly every expiry has them, are read directly: the general
// reading costs far more, and every minute reads every alarm.
int NumberOf(const QString& twoCharacters)
{
    const auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    // "07:05" gives "07" and "05" and stays here; "7:05" gives "7:" for the hour, which falls
    // through to the general reading.
    if (twoCharacters.size() == 2 && digit(twoCharacters[0]) && digit(twoCharacters[1]))
        return (twoCharacters[0].unicode() - '0') * 10 + (twoCharacters[1].unicode() - '0');
    return static_cast<int>(Conversions::LeadingNumber(twoCharacters));
}

} // namespace

std::optional<QTime> ExpiryTime(const AlarmRecord& alarm)
{
    const QString& expire = alarm.Expire;
    const int hour = NumberOf(expire.left(2));
    const int minute = NumberOf(expire.right(2));
    if (!QTime::isValid(hour, minute, 0))
        return std::nullopt;
    return QTime(hour, minute);
}

bool ExpiresAt(const AlarmRecord& alarm, int hour, int minute)
{
    const std::optional<QTime> time = ExpiryTime(alarm);
    return alarm.AlarmSet && time && time->hour() == hour && time->minute() == minute;
}

void DeleteAlarm(AlarmTableState& alarms, int n)
{
    if (n < 1 || n > alarms.AlarmCount)
        return;
    for (int j = n; j < alarms.AlarmCount; ++j)
        alarms.Alarm(j) = alarms.Alarm(j + 1);
    // Cleared while AlarmCount still names the old last slot, so this must come before the
    // decrement. Deleting 1 of 3 copies 2 to 1 and 3 to 2, then clears 3.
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

void GiveAlarmsIds(AlarmTableState& alarms)
{
    QSet<QString> taken;
    for (int n = 1; n <= alarms.AlarmCount; ++n) {
        // A reference, so a new Id lands in the table itself. Going upwards lets the first holder
        // of a duplicated Id keep it.
        QString& id = alarms.Alarm(n).Id;
        // Random, so that no other desk's table or earlier run gives the same.
        while (id.trimmed().isEmpty() || taken.contains(id)) {
            id = QString::number(QRandomGenerator::global()->generate64(), 16).rightJustified(16, QLatin1Char('0'));
        }
        taken.insert(id);
    }
}
