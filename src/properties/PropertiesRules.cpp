/*
 * Pure helpers that turn typed texts into the values and wording of the properties.
 */
#include "properties/PropertiesRules.h"

#include "core/ClockTime.h"
#include "core/Conversions.h"
#include "core/TimeServers.h"

QString TimeDifferenceText(const QString& InetMinOffset)
{
    // Unreadable text counts as 0. Widening to 64 bits before the sign change lets even
    // -2147483648 be negated.
    const std::int32_t offset = Conversions::ToInt32(InetMinOffset).value_or(0);
    return QStringLiteral("Time Difference:  ") + QString::number(-static_cast<std::int64_t>(offset)) +
        QStringLiteral(" minutes");
}

QString HoursBefore(const QString& hhnn, int hours)
{
    const std::optional<QTime> time = TimeOfDay(hhnn);
    if (!time)
        return QString();
    // Whole days drop out first: 26 hours leave 7200 s, so "01:00" becomes "23:00".
    return time->addSecs(-static_cast<int>((static_cast<long long>(hours) * 3600) % 86400))
        .toString(QStringLiteral("HH:mm"));
}

QString SyncSiteOrDefault(const QString& typed) { return typed.isEmpty() ? TimeServers().first() : typed; }
