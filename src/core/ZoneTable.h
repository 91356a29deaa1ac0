#pragma once

#include <QString>

#include <array>

struct ZoneRow {
    const char* name;      // clock caption and label tag
    const char* listText;  // text in the zone list of the properties dialog
    const char* tableText; // text in the zone list of the sunrise/sunset tables dialog
    int offset;            // hours from UTC in standard time
};

inline constexpr int ZoneCount = 6;
inline constexpr int UtcZone = 5;

inline constexpr std::array<ZoneRow, ZoneCount> ZoneTable = {{
    {"Alaska", "Alaska Time (GMT -9 hrs)", "(GMT -9 hrs) Alaska Time", -9},
    {"Pacific", "Pacific Time (GMT -8 hrs)", "(GMT -8 hrs) Pacific Time", -8},
    {"Mountain", "Mountain Time (GMT -7 hrs)", "(GMT -7 hrs) Mountain Time", -7},
    {"Central", "Central Time (GMT -6 hrs)", "(GMT -6 hrs) Central Time", -6},
    {"Eastern", "Eastern Time (GMT -5 hrs)", "(GMT -5 hrs) Eastern Time", -5},
    {"UTC", "UTC Time (GMT)", "(GMT) Greenwich Mean Time - UTC", 0},
}};

inline bool IsZoneIndex(int zone) { return zone >= 0 && zone < ZoneCount; }

// The hour that daylight time moves a zone's clock: one for a North American
// zone while DayLight is on, none for UTC, which has no daylight time.
inline int DaylightHours(int zoneOffset, bool DayLight) { return DayLight && zoneOffset != 0 ? 1 : 0; }
