/*
 * Gives widgets text and background colours by number. The numbers are kept as dynamic properties
 * on the widget, and the style sheet is rebuilt from both, so setting one colour keeps the other.
 */
#include "ui/Painting.h"

#include "core/Colours.h"

#include <QVariant>
#include <QWidget>

namespace {

void Restyle(QWidget* widget)
{
    // Built from nothing, so any other style sheet on the widget is lost. A colour not set yet
    // adds no rule.
    QString style;
    const QVariant fore = widget->property("ForeColor");
    const QVariant back = widget->property("BackColor");
    if (fore.isValid())
        style += QStringLiteral("color: %1;").arg(ColourFromNumber(fore.toInt()).name());
    if (back.isValid())
        style += QStringLiteral("background-color: %1;").arg(ColourFromNumber(back.toInt()).name());
    // Setting a style sheet makes Qt restyle the widget, so an unchanged one is left alone.
    if (widget->styleSheet() != style)
        widget->setStyleSheet(style);
}

} // namespace

void SetForeColor(QWidget* widget, int colour)
{
    widget->setProperty("ForeColor", colour);
    Restyle(widget);
}

void SetBackColor(QWidget* widget, int colour)
{
    widget->setProperty("BackColor", colour);
    Restyle(widget);
}

// Both readers give 0 when no colour was set, the same as for a stored 0.
int ForeColorOf(const QWidget* widget) { return widget->property("ForeColor").toInt(); }
int BackColorOf(const QWidget* widget) { return widget->property("BackColor").toInt(); }
