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

// The font of a font record; a size that is not positive keeps the default size.
QFont FontOf(const FontRecord& record);
