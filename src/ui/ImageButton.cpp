/*
 * Turns a label into a button that reports a left click on release.
 */
#include "ui/ImageButton.h"

#include <QMouseEvent>

void ImageButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the picture cancels the click, as on an ordinary button.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && isEnabled())
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}
