#include "sun/SunLine.h"

#include "core/Conversions.h"
#include "core/SettingsValues.h"
#include "core/ZoneTable.h"
#include "sun/SunTimes.h"

#include <cstdlib>

int ZoneHours(int zoneOffset, bool daylight) { return std::abs(zoneOffset) - DaylightHours(zoneOffset, daylight); }

QString TodaysSunLine(const SettingsValues& s, bool coordinatesValid, QDate today)
{
    if (Conversions::LeadingNumber(s.LatDeg) == 0 || !coordinatesValid || !IsZoneIndex(s.Zone))
        return QStringLiteral("Sunrise/Sunset\r(no coordinates)");
    const int zoneHours = ZoneHours(ZoneTable.at(s.Zone).offset, s.DayLight);
    const SunTimes t = ComputeSunTimes(CoordinateNumber(s.LatDeg), CoordinateNumber(s.LatMin), QStringLiteral("N"),
                                       CoordinateNumber(s.LongDeg), CoordinateNumber(s.LongMin), QStringLiteral("W"),
                                       static_cast<std::int16_t>(zoneHours), today);
    return QStringLiteral("Sunrise: ") + t.sunrise + QStringLiteral("\rSunset:  ") + t.sunset;
}
