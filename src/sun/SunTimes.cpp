/*
 * Works out sunrise and sunset for a date and place as clock texts, and reads and checks the
 * coordinates typed for it. ComputeSunTimes turns the date into days from an epoch, takes the
 * sun's position at the start and end of the day, interpolates between the two and searches each
 * hour for a change of sign in the altitude. It checks no ranges itself, so CheckCoordinates has
 * to run before CoordinateNumber narrows the texts. No state is kept between calls.
 */
#include "sun/SunTimes.h"

#include "core/ClockTime.h"
#include "core/Conversions.h"

#include <cmath>

// The series and the hour-by-hour search are kept exactly as published, down
// to which values are single precision, so the minutes come out the same.
namespace {

constexpr double P1 = 3.14159265;
constexpr double P2 = 2 * P1;
constexpr double DR = P1 / 180;
// Sidereal turn in one clock hour, in radians: 15 degrees times the sidereal rate, about 0.2625.
constexpr double K1 = 15 * DR * 1.0027379;

double Sgn(double x) { return x < 0 ? -1 : (x > 0 ? 1 : 0); }
double Frac(double x) { return x - std::floor(x); }

struct SunPosition {
    float rightAscension;
    float declination;
};

// t is in days from the epoch, tt in centuries plus one. The arcsines are written as atan(s /
// sqrt(1 - s * s)). The right ascension is an offset from l, so it starts again near zero once a
// year.
SunPosition SunAt(double t, double tt)
{
    const double l = Frac(0.779072 + 0.00273790931 * t) * P2;
    const double g = Frac(0.993126 + 0.0027377785 * t) * P2;
    const double v =
        0.39785 * std::sin(l) - 0.01 * std::sin(l - g) + 0.00333 * std::sin(l + g) - 0.00021 * tt * std::sin(l);
    const double u = 1 - 0.03349 * std::cos(g) - 0.00014 * std::cos(2 * l) + 0.00008 * std::cos(l);
    const double w = -0.0001 - 0.04129 * std::sin(2 * l) + 0.03211 * std::sin(g) + 0.00104 * std::sin(2 * l - g) -
        0.00035 * std::sin(2 * l + g) - 0.00008 * tt * std::sin(g);
    double s = w / std::sqrt(u - v * v);
    const double ra = l + std::atan(s / std::sqrt(1 - s * s));
    s = v / std::sqrt(u);
    const double dec = std::atan(s / std::sqrt(1 - s * s));
    return {static_cast<float>(ra), static_cast<float>(dec)};
}

// Days from 2000 January 1.5 to 0h UT of the date; Julian calendar before 1583.
double DaysFromEpoch(int y, int m, int d)
{
    const double g = y < 1583 ? 0 : 1;
    const double d1 = std::floor(static_cast<double>(d));
    // d is whole, so f starts at -0.5 and the borrow below makes it 0.5. For 2000 January 1, j
    // comes to 2451545, drops to 2451544, and the result is -0.5: midnight lies half a day before
    // the noon epoch.
    double f = d - d1 - 0.5;
    double j = -std::floor(7 * (std::floor((m + 9) / 12.0) + y) / 4);
    double j3 = 0;
    if (g != 0) {
        const double s = Sgn(m - 9);
        const double a = std::abs(m - 9);
        // a / 7 reaches 1 only for January and February, which therefore take the century of the
        // year before in the Gregorian correction.
        j3 = std::floor(y + s * std::floor(a / 7));
        j3 = -std::floor((std::floor(j3 / 100) + 1) * 3 / 4);
    }
    j = j + std::floor(275.0 * m / 9) + d1 + g * j3;
    j = j + 1721027 + 2 * g + 367.0 * y;
    if (f < 0) {
        f = f + 1;
        j = j - 1;
    }
    return (j - 2451545) + f;
}

} // namespace

SunTimes ComputeSunTimes(std::int16_t latDegrees, std::int16_t latMinutes, const QString& latHemisphere,
                         std::int16_t longDegrees, std::int16_t longMinutes, const QString& longHemisphere,
                         std::int16_t zoneHours, QDate date)
{
    // Minutes join the degrees before the sign is applied, so 30 degrees 30 minutes south is
    // -30.5.
    float b5 = static_cast<float>(latDegrees) + static_cast<float>(latMinutes) / 60.0f;
    if (latHemisphere == QLatin1String("S"))
        b5 = -b5;
    float l5 = static_cast<float>(longDegrees) + static_cast<float>(longMinutes) / 60.0f;
    if (longHemisphere == QLatin1String("W"))
        l5 = -l5;
    l5 = l5 / 360.0f;
    const float z0 = static_cast<float>(zoneHours) / 24.0f;

    double t = DaysFromEpoch(date.year(), date.month(), date.day());
    const double tt = t / 36525 + 1;

    double t0 = t / 36525;
    // Local sidereal time at the zone's midnight: seconds at 0h UT moved on by zone and longitude,
    // cut to a fraction of a turn, then put in radians. It needs t before the zone is added below.
    double s = 24110.5 + 8640184.813 * t0;
    s = s + 86636.6 * z0 + 86400 * l5;
    s = s / 86400;
    s = s - std::floor(s);
    t0 = s * 360 * DR;

    t = t + z0;
    const SunPosition first = SunAt(t, tt);
    t = t + 1;
    SunPosition second = SunAt(t, tt);
    // Right ascension falls from about 2 pi to 0 once a year. Without the added turn, da would run
    // almost a full circle backwards over the day.
    if (second.rightAscension < first.rightAscension)
        second.rightAscension = static_cast<float>(second.rightAscension + P2);

    const double z1 = DR * 90.833;
    s = std::sin(b5 * DR);
    const double c = std::cos(b5 * DR);
    const double z = std::cos(z1);
    // Sine of the altitude less that of the rising limit, so positive means up. It captures s by
    // reference: s must not be reused after this point.
    const auto altitude = [&](double h, double dec) { return s * std::sin(dec) + c * std::cos(dec) * std::cos(h) - z; };

    SunTimes result;
    bool riseFound = false;
    bool setFound = false;
    double a0 = first.rightAscension;
    double d0 = first.declination;
    const float da = second.rightAscension - first.rightAscension;
    const float dd = second.declination - first.declination;
    double v0 = 0;
    double v2 = 0;
    // Each pass covers the hour from c0 to c0 + 1. The values at its end become the start of the
    // next, so v0 is computed only in the first pass.
    for (int c0 = 0; c0 <= 23; ++c0) {
        const float p = static_cast<float>(c0 + 1) / 24.0f;
        const float a2 = first.rightAscension + p * da;
        const float d2 = first.declination + p * dd;

        const double l0 = t0 + c0 * K1;
        const double l2 = l0 + K1;
        const double h0 = l0 - a0;
        const double h2 = l2 - a2;
        const double h1 = (h2 + h0) / 2;
        const float d1 = static_cast<float>((d2 + d0) / 2);
        if (c0 == 0)
            v0 = altitude(h0, d0);
        v2 = altitude(h2, d2);
        if (Sgn(v0) != Sgn(v2)) {
            const double v1 = altitude(h1, d1);
            // Parabola a*e*e + b*e + v0 through the altitudes at the start, middle and end of the
            // hour, with e from 0 to 1. For -0.1, 0.02 and 0.1, a is -0.08, b is 0.28 and the root
            // e is about 0.404.
            const double a = 2 * v2 - 4 * v1 + 2 * v0;
            const double b = 4 * v1 - 3 * v0 - v2;
            double d = b * b - 4 * a * v0;
            if (d >= 0) {
                d = std::sqrt(d);
                const bool rise = v0 < 0 && v2 > 0;
                const bool set = v0 > 0 && v2 < 0;
                riseFound = riseFound || rise;
                setFound = setFound || set;
                double e;
                if (a == 0) {
                    e = -v0 / b; // the three values lie on a line: its root
                } else {
                    e = (-b + d) / (2 * a);
                    if (e > 1 || e < 0)
                        e = (-b - d) / (2 * a);
                }
                // The added 1/120 hour is half a minute, so the floor below rounds to the nearest
                // minute: hour 6 with e = 0.404 gives 6:24.
                const double t3 = c0 + e + 1.0 / 120;
                const double hours = std::floor(t3);
                const double minutes = std::floor((t3 - hours) * 60);
                const QString text = HourMinuteText(static_cast<int>(hours), static_cast<int>(minutes));
                if (rise)
                    result.sunrise = text;
                if (set)
                    result.sunset = text;
            }
        }
        a0 = a2;
        d0 = d2;
        v0 = v2;
    }

    // With no crossing in the day, the altitude at its end has the sign of the whole day. The text
    // goes into sunrise and sunset stays empty.
    if (!riseFound && !setFound) {
        if (v2 < 0)
            result = {QStringLiteral("Down all day"), QString()};
        else if (v2 > 0)
            result = {QStringLiteral("Up all day"), QString()};
    } else {
        if (!riseFound)
            result.sunrise = QStringLiteral("None");
        if (!setFound)
            result.sunset = QStringLiteral("None");
    }
    return result;
}

std::int16_t CoordinateNumber(const QString& text)
{
    return static_cast<std::int16_t>(std::nearbyint(Conversions::LeadingNumber(text)));
}

// Only the latitude decides: a longitude typed beside an empty latitude still counts as no place.
bool IsPlaceUnset(const QString& latDegrees, const QString& latMinutes)
{
    return Conversions::LeadingNumber(latDegrees) == 0 && Conversions::LeadingNumber(latMinutes) == 0;
}

QString CheckCoordinates(const QString& latDegrees, const QString& latMinutes, const QString& longDegrees,
                         const QString& longMinutes)
{
    // Limits are tested on the unrounded numbers: 59.5 minutes is refused here, where
    // CoordinateNumber would round it to 60.
    const double latDeg = Conversions::LeadingNumber(latDegrees);
    const double latMin = Conversions::LeadingNumber(latMinutes);
    const double longDeg = Conversions::LeadingNumber(longDegrees);
    const double longMin = Conversions::LeadingNumber(longMinutes);
    QString message;
    if (IsPlaceUnset(latDegrees, latMinutes))
        return message;
    if (latDeg < 20 || latDeg > 80)
        message += QStringLiteral(" - Latitude degrees must be between 20 and 80\r");
    if (latMin < 0 || latMin > 59)
        message += QStringLiteral(" - Latitude minutes must be between 0 and 59\r");
    if (longDeg < 80 || longDeg > 180)
        message += QStringLiteral(" - Longitude degrees must be between 80 and 180\r");
    if (longMin < 0 || longMin > 59)
        message += QStringLiteral(" - Longitude minutes must be between 0 and 59\r");
    return message;
}
