#pragma once

// Colours are stored as red + 256 * green + 65536 * blue.
inline constexpr int White = 16777215;
inline constexpr int Yellow = 65535;
