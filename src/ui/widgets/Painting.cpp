/*
 * Converts between colour numbers and QColor, colours widgets through their palettes and makes
 * fonts from font records. The numbers stay on the widget as the dynamic properties ForeColor and
 * BackColor, and the readers return these, not the palette's colours. A widget without the
 * property reads as 0, the number of black.
 */
#include "ui/widgets/Painting.h"

#include "core/SettingsValues.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QVariant>
#include <QWidget>

// Red is in the lowest byte: 33023 is 255 + 256 * 128, so red 255, green 128, blue 0. Bits above
// the third byte are ignored.
QColor ColourFromNumber(int number) { return QColor(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF); }

int NumberFromColour(const QColor& colour) { return colour.red() + 256 * colour.green() + 65536 * colour.blue(); }

namespace {

// Palette colours rather than style sheets: the clocks repaint every second,
// and a style sheet makes every paint of the control much dearer.
void Repaint(QWidget* widget)
{
    QPalette palette = widget->palette();
    const QVariant fore = widget->property("ForeColor");
    const QVariant back = widget->property("BackColor");
    // A property never set is invalid, so setting one colour leaves the roles of the other as they
    // were.
    if (fore.isValid()) {
        const QColor colour = ColourFromNumber(fore.toInt());
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(role, colour);
    }
    if (back.isValid()) {
        const QColor colour = ColourFromNumber(back.toInt());
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
            palette.setColor(role, colour);
        // Many plain widgets do not paint their background by themselves; without this the colour
        // would not show.
        widget->setAutoFillBackground(true);
    }
    // Setting a palette sends change events and repaints, so an unchanged one is not set again.
    if (palette != widget->palette())
        widget->setPalette(palette);
}

} // namespace

void SetForeColor(QWidget* widget, int colour)
{
    widget->setProperty("ForeColor", colour);
    Repaint(widget);
}

void SetBackColor(QWidget* widget, int colour)
{
    widget->setProperty("BackColor", colour);
    Repaint(widget);
}

int ForeColorOf(const QWidget* widget) { return widget->property("ForeColor").toInt(); }

void SetWindowColours(QWidget* window, int foreground, int background)
{
    window->setProperty("ForeColor", foreground);
    window->setProperty("BackColor", background);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, ColourFromNumber(background));
    palette.setColor(QPalette::WindowText, ColourFromNumber(foreground));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}
int BackColorOf(const QWidget* widget) { return widget->property("BackColor").toInt(); }

QFont FontOf(const FontRecord& record)
{
    QFont font(record.Name);
    if (record.Size > 0)
        font.setPointSizeF(record.Size);
    font.setBold(record.Bold);
    font.setItalic(record.Italic);
    return font;
}
