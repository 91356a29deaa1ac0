/*
 * Works out trip times and zone conversions by turning each text into minutes since midnight,
 * calculating in plain integers and wrapping the result into one day when it is written. Since
 * Text does the wrapping, the steps before it may go below zero or past 24 hours.
 */
#include "calculator/TimeCalculator.h"

#include "core/ClockTime.h"
#include "core/ZoneTable.h"

#include <optional>

namespace TimeCalculator {
namespace {

constexpr int MinutesPerDay = 24 * 60;

std::optional<int> Minutes(const QString& hhmm)
{
    const std::optional<QTime> time = TimeOfDay(hhmm);
    if (!time)
        return std::nullopt;
    return time->hour() * 60 + time->minute();
}

QString Text(int minutes)
{
    // A C++ remainder keeps the sign of its dividend, so a day is added before the second one: -90
    // stays -90, then becomes 1350, which is 22:30.
    const int m = ((minutes % MinutesPerDay) + MinutesPerDay) % MinutesPerDay;
    return HourMinuteText(m / 60, m % 60);
}

// One end of the trip from the other and the elapsed time (sign -1: back in time).
QString OtherEnd(const QString& known, const QString& elapsed, int sign)
{
    const std::optional<int> from = Minutes(known);
    if (!from)
        return Text(0);
    const std::optional<int> span = Minutes(elapsed);
    return Text(*from + sign * span.value_or(0));
}

} // namespace

QString Solve(Unknown unknown, const QString& etd, const QString& eta, const QString& elapsed)
{
    switch (unknown) {
    case Unknown::Elapsed: {
        const std::optional<int> departure = Minutes(etd);
        const std::optional<int> arrival = Minutes(eta);
        // From 23:30 to 01:15 is 75 - 1410 = -1335, which Text wraps to 105, or 01:45.
        return departure && arrival ? Text(*arrival - *departure) : Text(0);
    }
    case Unknown::ETD:
        return OtherEnd(eta, elapsed, -1);
    case Unknown::ETA:
        return OtherEnd(etd, elapsed, +1);
    }
    return Text(0);
}

QString ConvertToZone(const QString& localTime, int localOffset, int zoneOffset, bool dayLight)
{
    const std::optional<int> local = Minutes(localTime);
    if (!local)
        return QString();
    // Offset 0 means UTC: from -5 in daylight time 5 - 1 = 4 hours are added. From -5 to -8 it is
    // -8 + 5 = -3.
    const int hours =
        zoneOffset == 0 ? std::abs(localOffset) - DaylightHours(localOffset, dayLight) : zoneOffset - localOffset;
    return Text(*local + hours * 60);
}

} // namespace TimeCalculator
