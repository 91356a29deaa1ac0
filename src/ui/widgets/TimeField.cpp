#include "ui/widgets/TimeField.h"

#include <QKeyEvent>

TimeField::TimeField(QWidget* parent) : QLineEdit(parent)
{
    setInputMask(QStringLiteral("99:99;0"));
    setText(QStringLiteral("00:00"));
}

void TimeField::keyPressEvent(QKeyEvent* event)
{
    if (!event->text().isEmpty()) // a typed character, as opposed to moving about
        emit KeyPressed();
    QLineEdit::keyPressEvent(event);
}

void TimeField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    emit FocusGained();
}

void TimeField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    emit FocusLost();
}

void TimeField::TakeFocus()
{
    setFocus(Qt::OtherFocusReason);
    selectAll();
}
