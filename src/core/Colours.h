#pragma once

#include <QString>

// Colours are stored as red + 256 * green + 65536 * blue.
inline constexpr int White = 16777215;
inline constexpr int Yellow = 65535;
// The "Clock Sync" button: the last synchronisation achieved, or not; red is
// also the status bar's look while alarms ring.
inline constexpr int SyncGreen = 12648384;
inline constexpr int SyncRed = 255;

// A colour in words a screen reader says: the nearest of the common names and its
// parts, "white (red 255, green 255, blue 255)", "close to navy (red 0, green 0, blue 120)".
QString ColourWords(int colour);
