/*
 * Paints a stored picture as large as the button allows and turns Return and Enter into clicks,
 * leaving other keys to QAbstractButton.
 */
#include "ui/widgets/ImageButton.h"

#include <QKeyEvent>
#include <QPainter>

void ImageButton::setPixmap(const QPixmap& picture)
{
    picture_ = picture;
    update();
}

QSize ImageButton::sizeHint() const { return picture_.deviceIndependentSize().toSize(); }

void ImageButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The picture keeps its proportions: one of 20 by 20 in a button of 40 by 30 is drawn 30 by
    // 30, centred.
    const QSize size = picture_.deviceIndependentSize().toSize().scaled(this->size(), Qt::KeepAspectRatio);
    QRect place(QPoint(), size);
    place.moveCenter(rect().center());
    painter.drawPixmap(place, picture_);
}

void ImageButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
