/*
 * Paints a read-only line edit as its panel alone, leaving out the text that QLineEdit's own
 * painting would draw over the colour.
 */
#include "ui/widgets/ColourSwatch.h"

#include "core/Colours.h"
#include "ui/widgets/Painting.h"

#include <QPainter>
#include <QStyleOptionFrame>

ColourSwatch::ColourSwatch(QWidget* parent) : QLineEdit(parent) { setReadOnly(true); }

void ColourSwatch::SetColour(int colour)
{
    SetBackColor(this, colour);
    setText(ColourWords(colour));
}

void ColourSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionFrame frame;
    initStyleOption(&frame);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &painter, this);
}
