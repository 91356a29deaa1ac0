#pragma once

class QColor;
class QFont;
class QWidget;
struct FontRecord;

// A colour number (core/Colours.h) as the toolkit's colour, and back.
QColor ColourFromNumber(int number);
int NumberFromColour(const QColor& colour);

// Foreground and background colours of a control as colour numbers
// (red + 256 * green + 65536 * blue), readable back from the control.
void SetForeColor(QWidget* widget, int colour);
void SetBackColor(QWidget* widget, int colour);
int ForeColorOf(const QWidget* widget);
int BackColorOf(const QWidget* widget);
// A window's own colour and the colour of the words on it (its labels', its
// boxes'); its buttons and fields stay as the desktop draws them.
void SetWindowColours(QWidget* window, int foreground, int background);

// The font of a font record; a size that is not positive keeps the default size.
QFont FontOf(const FontRecord& record);
