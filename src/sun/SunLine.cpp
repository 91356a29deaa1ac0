/*
 * Builds the sunrise and sunset text from the stored settings, and the start-up complaint about
 * bad coordinates. Both work on the coordinates as stored text and change nothing.
 */
#include "sun/SunLine.h"

#include "core/Conversions.h"
#include "core/SettingsValues.h"
#include "core/ZoneTable.h"
#include "platform/dialogs/NoticeText.h"
#include "sun/SunTimes.h"

#include <QStringList>

#include <cstdlib>

// The sign of the offset is dropped, so -5 and 5 both give 5 before the daylight hour is taken
// off.
int ZoneHours(int zoneOffset, bool daylight) { return std::abs(zoneOffset) - DaylightHours(zoneOffset, daylight); }

QString TodaysSunLine(const SettingsValues& s, bool coordinatesValid, QDate today)
{
    // Zero degrees of latitude stand for "not given". The zone index is checked here because the
    // table lookup below relies on it.
    if (Conversions::LeadingNumber(s.LatDeg) == 0 || !coordinatesValid || !IsZoneIndex(s.Zone))
        return QStringLiteral("Sunrise/Sunset\r(no coordinates)");
    const int zoneHours = ZoneHours(ZoneTable.at(s.Zone).offset, s.DayLight);
    const SunTimes t = ComputeSunTimes(CoordinateNumber(s.LatDeg), CoordinateNumber(s.LatMin), QStringLiteral("N"),
                                       CoordinateNumber(s.LongDeg), CoordinateNumber(s.LongMin), QStringLiteral("W"),
                                       static_cast<std::int16_t>(zoneHours), today);
    return QStringLiteral("Sunrise: ") + t.sunrise + QStringLiteral("\rSunset:  ") + t.sunset;
}

QString StoredCoordinatesProblem(const SettingsValues& s)
{
    const QString problems = CheckCoordinates(s.LatDeg, s.LatMin, s.LongDeg, s.LongMin);
    if (problems.isEmpty())
        return {};
    QStringList what;
    // Keeps what follows the first hyphen. Without one, indexOf gives -1 and the whole line stays.
    for (const QString& line : problems.split(QLatin1Char('\r'), Qt::SkipEmptyParts))
        what << line.mid(line.indexOf(QLatin1Char('-')) + 1).trimmed();
    // One arg call fills the five places together, so a "%1" inside a stored value is not replaced
    // in turn.
    return QStringLiteral("[Sun] LatDeg = %1, LatMin = %2, LongDeg = %3, LongMin = %4: %5. They are kept as they are; "
                          "the sunrise and sunset show once they are put right in Properties")
        .arg(NoticeQuoted(s.LatDeg), NoticeQuoted(s.LatMin), NoticeQuoted(s.LongDeg), NoticeQuoted(s.LongMin),
             what.join(QStringLiteral("; ")));
}
