#pragma once

#include <QAccessible>
#include <QList>
#include <QRect>
#include <QString>

class ImageButton;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QPixmap;
class QPushButton;
class QRadioButton;
class QWidget;

// The windows' controls carry the names the program gives them: the tests find them by name.
template <typename Control>
Control* Named(Control* control, const char* name)
{
    control->setObjectName(QLatin1String(name));
    return control;
}

// A named control at its place on its parent.
template <typename Control>
Control* Named(Control* control, const char* name, QRect geometry)
{
    Named(control, name)->setGeometry(geometry);
    return control;
}

// The name of one control of a row of them: "lblClock(3)".
QString ControlName(const char* name, int index);

// One control of a row of them, named and placed.
template <typename Control>
Control* Named(Control* control, const char* name, int index, QRect geometry)
{
    control->setObjectName(ControlName(name, index));
    control->setGeometry(geometry);
    return control;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text, const QString& toolTip, QRect geometry);
// A picture that answers a click.
ImageButton* IconButton(QWidget* parent, const char* name, const QPixmap& picture, const QString& toolTip,
                        QRect geometry);

// Escape in the window presses this button (its Cancel or Close), as in a dialog.
void PressedByEscape(QWidget* window, QAbstractButton* button);

// A key that would type anything but digits into the field is refused before
// it reaches it: a refused key leaves the field as it was, selection and all.
void RefuseNonDigits(QLineEdit* field);

// A number field of up to `digits` digits, as wide as they need.
QLineEdit* NumberField(QWidget* parent, const char* name, int digits, const QString& text);

// What a screen reader says for a control: its name, and how to use it where the
// name alone does not say.
void SayAs(QWidget* control, const QString& name, const QString& description = {});
// A window that demands an answer: a screen reader announces it as an alert,
// its name and then its description, such as the text of a warning.
void SayAsAlert(QWidget* window, const QString& name, const QString& description = {});

// What a screen reader reads for the objects factory answers: the factory is
// asked before Qt's own, and an interface Qt made for object before it was
// installed (a control's first events make one) is made again.
template <typename Interface>
void ReadThrough(QAccessible::InterfaceFactory factory, QObject* object)
{
    QAccessible::removeFactory(factory);
    QAccessible::installFactory(factory);
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(object);
    if (made && !dynamic_cast<Interface*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

// A visible label that names its control: its mnemonic moves the focus there and
// a screen reader reads its text as the control's name. Returns the label.
QLabel* LabelFor(QLabel* label, QWidget* control);

// A control whose setting the centre has fixed for every desk (locked in the
// system-wide settings): disabled, with the tip "Set by your centre", for good;
// SetEnabled leaves it so.
void SetByCentre(QWidget* control);
// Enables or disables a control, except one set by the centre, which stays disabled.
void SetEnabled(QWidget* control, bool enabled);

// Option buttons of which one is chosen. Tab enters the group on the chosen one
// and the arrow keys move within it, as the desktop has it: Tab never lands on
// an option that Space would change.
void OptionGroup(const QList<QRadioButton*>& group);
