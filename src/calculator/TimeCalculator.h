#pragma once

#include <QString>

// Departure, arrival and elapsed time as times of day "hh:mm", modulo 24 hours.
namespace TimeCalculator {

enum class Unknown { ETD, ETA, Elapsed };

// The value of the unknown field from the other two. A missing input gives
// 00:00; a missing elapsed time leaves the other end equal to the known one.
QString Solve(Unknown unknown, const QString& etd, const QString& eta, const QString& elapsed);

// A local clock time shown in another zone: into UTC the local zone's hours
// are added (one less in daylight time, which UTC itself has not); between two zones of the continent
// only their difference counts, since both shift together. The empty text
// when localTime is not a time of day.
QString ConvertToZone(const QString& localTime, int localOffset, int zoneOffset, bool dayLight);

} // namespace TimeCalculator
