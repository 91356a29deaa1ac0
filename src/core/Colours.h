#pragma once

#include <QString>

#include <initializer_list>

// Colours are stored as red + 256 * green + 65536 * blue.
inline constexpr int Black = 0;
inline constexpr int White = 16777215;
inline constexpr int Yellow = 65535;
// The "Clock Sync" button: the last synchronisation achieved, or not; its text is black.
inline constexpr int SyncGreen = 12648384;
inline constexpr int SyncRed = 255;
// The alarm colour behind white text: an overdue window, the status bar while
// alarms ring, a safety check's blinking heading (red 192; white on it 6.5:1).
inline constexpr int AlarmRed = 192;
// Red text on the window's own colour: dark on a light one (red 176), light
// on a dark one (red 255, green and blue 128).
inline constexpr int AlarmTextOnLight = 176;
inline constexpr int AlarmTextOnDark = 255 + 128 * 256 + 128 * 65536;
// The splash: light green words on green; "Veltrane" is large (21.75 points,
// bold), for which the guidelines ask 3:1, and its release white.
inline constexpr int SplashGreen = 32768;
inline constexpr int SplashLightGreen = 8454016;
// The focus frame: dark orange on light colours, orange on dark ones; black
// or white where neither stands out, as on the alarm colour.
inline constexpr int FocusOnLight = 179 + 71 * 256;
inline constexpr int FocusOnDark = 255 + 140 * 256;

// The least contrast for text, and for the focus frame, against what is behind it.
inline constexpr double TextContrast = 4.5;
inline constexpr double LargeTextContrast = 3.0;
inline constexpr double FrameContrast = 3.0;

// The contrast of two colours as the accessibility guidelines measure it, from
// 1 (the same) to 21 (black and white).
double ContrastRatio(int one, int other);
// Of the candidates, the first that stands out from background by least; none
// does: the one that stands out most.
int ReadableOn(int background, std::initializer_list<int> candidates, double least = TextContrast);
// The focus frame's colour on this background.
int FocusFrameOn(int background);

// A colour in words a screen reader says: the nearest of the common names and its
// parts, "white (red 255, green 255, blue 255)", "close to navy (red 0, green 0, blue 120)".
QString ColourWords(int colour);
