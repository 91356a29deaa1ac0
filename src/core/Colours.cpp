#include "core/Colours.h"

QColor ColourFromNumber(int number) { return QColor(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF); }

int NumberFromColour(const QColor& colour) { return colour.red() + 256 * colour.green() + 65536 * colour.blue(); }
