#pragma once

#include <QtGlobal>

// 15 twips are one pixel at 96 dots per inch.
constexpr int Px(int twips) { return (twips + 7) / 15; }

// Title bar and borders that a window's specified outer height includes.
inline constexpr int FrameTwips = 370;
