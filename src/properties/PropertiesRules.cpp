#include "properties/PropertiesRules.h"

#include "core/ClockTime.h"
#include "core/Conversions.h"
#include "core/TimeServers.h"

#include <QRegularExpression>

QString TimeDifferenceText(const QString& InetMinOffset)
{
    const std::int32_t offset = Conversions::ToInt32(InetMinOffset).value_or(0);
    return QStringLiteral("Time Difference:  ") + QString::number(-static_cast<std::int64_t>(offset)) + QStringLiteral(" minutes");
}

QString HoursBefore(const QString& hhnn, int hours)
{
    const std::optional<QTime> time = TimeOfDay(hhnn);
    if (!time)
        return QString();
    return time->addSecs(-static_cast<int>((static_cast<long long>(hours) * 3600) % 86400)).toString(QStringLiteral("HH:mm"));
}

QString SyncSiteOrDefault(const QString& typed)
{
    return typed.isEmpty() ? TimeServers().first() : typed;
}

double LeadingNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0;
}

QString CoordinatesMessage(const QString& latDeg, const QString& latMin, const QString& longDeg, const QString& longMin)
{
    const double lat = LeadingNumber(latDeg);
    const double latMinutes = LeadingNumber(latMin);
    if (lat == 0 && latMinutes == 0)
        return QString();
    const double longitude = LeadingNumber(longDeg);
    const double longMinutes = LeadingNumber(longMin);
    QString message;
    if (lat < 20 || lat > 80)
        message += QStringLiteral(" - Latitude degrees must be between 20 and 80\r");
    if (latMinutes < 0 || latMinutes > 59)
        message += QStringLiteral(" - Latitude minutes must be between 0 and 59\r");
    if (longitude < 80 || longitude > 180)
        message += QStringLiteral(" - Longitude degrees must be between 80 and 180\r");
    if (longMinutes < 0 || longMinutes > 59)
        message += QStringLiteral(" - Longitude minutes must be between 0 and 59\r");
    return message;
}
