#pragma once

#include <QDate>
#include <QString>

#include <cstdint>

// Sunrise and sunset for one date and place, in the clock time of a zone.
struct SunTimes {
    QString sunrise; // "hh:nn", "None", "Down all day" or "Up all day"
    QString sunset;  // "hh:nn", "None", or empty when neither event occurs
};

// zoneHours: the hours to add to the zone's clock time to get UTC (5 for
// Eastern Standard Time, 4 for Eastern Daylight Time). Only exactly "S" and
// "W" select the southern and western hemispheres. A pure function.
SunTimes ComputeSunTimes(std::int16_t latDegrees, std::int16_t latMinutes, const QString& latHemisphere,
                         std::int16_t longDegrees, std::int16_t longMinutes, const QString& longHemisphere,
                         std::int16_t zoneHours, QDate date);

// A typed or stored coordinate as the calculation takes it: its leading
// number, rounded to whole degrees or minutes. Meant for checked coordinates.
std::int16_t CoordinateNumber(const QString& text);

// Latitude 0° 0' (or nothing typed): no place has been entered.
bool IsPlaceUnset(const QString& latDegrees, const QString& latMinutes);

// Checks typed or stored coordinates; each failed check adds one line ended by
// a carriage return. An unset place passes.
QString CheckCoordinates(const QString& latDegrees, const QString& latMinutes, const QString& longDegrees,
                         const QString& longMinutes);
