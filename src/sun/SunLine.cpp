#include "sun/SunLine.h"

#include "core/Conversions.h"
#include "core/SettingsValues.h"
#include "core/ZoneTable.h"
#include "sun/SunTimes.h"

#include <cmath>
#include <cstdlib>

namespace {

std::int16_t Coordinate(const QString& text)
{
    // Only coordinates that passed the check reach here, so they fit.
    return static_cast<std::int16_t>(std::nearbyint(Conversions::LeadingNumber(text)));
}

} // namespace

int ZoneHours(int zoneOffset, bool daylight) { return std::abs(zoneOffset) - (daylight ? 1 : 0); }

QString TodaysSunLine(const SettingsValues& s, bool coordinatesValid, QDate today)
{
    if (Conversions::LeadingNumber(s.LatDeg) == 0 || !coordinatesValid || !IsZoneIndex(s.Zone))
        return QStringLiteral("Sunrise/Sunset\r(no coordinates)");
    const int zoneHours = ZoneHours(ZoneTable.at(s.Zone).offset, s.DayLight != 0);
    const SunTimes t = ComputeSunTimes(Coordinate(s.LatDeg), Coordinate(s.LatMin), QStringLiteral("N"),
        Coordinate(s.LongDeg), Coordinate(s.LongMin), QStringLiteral("W"), static_cast<std::int16_t>(zoneHours), today);
    return QStringLiteral("Sunrise: ") + t.sunrise + QStringLiteral("\rSunset:  ") + t.sunset;
}
