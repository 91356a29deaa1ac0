#pragma once

#include <QDate>
#include <QString>

struct SettingsValues;

// The hours to add to a zone's clock time to get UTC: 5 for Eastern, one
// less in daylight time, 0 for UTC in any case.
int ZoneHours(int zoneOffset, bool daylight);

// Today's sunrise and sunset at the stored place, as two lines joined by a
// carriage return; "(no coordinates)" while none are stored or they are invalid.
QString TodaysSunLine(const SettingsValues& settings, bool coordinatesValid, QDate today);

// For the start-up notice: the stored coordinates, when they are out of range,
// with what is wrong; empty when they are good or not given.
QString StoredCoordinatesProblem(const SettingsValues& settings);
