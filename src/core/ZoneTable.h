#pragma once

#include <QString>

#include <array>

struct ZoneRow {
    const char* name;     // clock caption and label tag
    const char* listText; // text in the zone lists of the dialogs
    int offset;           // hours from UTC in standard time
};

inline constexpr int ZoneCount = 6;
inline constexpr int UtcZone = 5;

inline constexpr std::array<ZoneRow, ZoneCount> ZoneTable = {{
    {"Alaska", "Alaska Time (GMT -9 hrs)", -9},
    {"Pacific", "Pacific Time (GMT -8 hrs)", -8},
    {"Mountain", "Mountain Time (GMT -7 hrs)", -7},
    {"Central", "Central Time (GMT -6 hrs)", -6},
    {"Eastern", "Eastern Time (GMT -5 hrs)", -5},
    {"UTC", "UTC Time (GMT)", 0},
}};

inline bool IsZoneIndex(int zone) { return zone >= 0 && zone < ZoneCount; }
