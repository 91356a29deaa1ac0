#pragma once

#include "platform/files/Files.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// One year of sunrise and sunset times at one place, as a view file or a printout.
struct SunTableRequest {
    QString location;
    std::int16_t latDegrees = 0;
    std::int16_t latMinutes = 0;
    std::int16_t longDegrees = 0; // west
    std::int16_t longMinutes = 0;
    std::int16_t zoneHours = 0; // hours to add to the zone's clock time to get UTC
    QString yearText;           // a blank, then the four digits: " 2004"
};

// "EST/CDT" for 5 and so on; the empty text for hours without a name.
QString SunZoneLabel(int zoneHours);

// The rich text of the view file, lines ended by CR LF. Rows come in blocks of
// 40: 40 days on the left and the 40 after them on the right. The last block
// shares the days that remain between its two columns, so every day is listed.
QByteArray SunTableRtf(const SunTableRequest& request);
// Writes SunTableRtf into the file, replacing it (a link there too, never its
// target); the failure, with the file, when that fails.
std::optional<FileFailure> WriteSunTableFile(const SunTableRequest& request, const QString& fileName);

// The printed lines: an empty line, the title, an empty line, the heading and
// then 73 rows of five days each. A leap year's 31 December gets a 74th row of
// its own, in the fifth column.
QStringList SunTablePrintLines(const SunTableRequest& request);
