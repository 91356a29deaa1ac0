#pragma once

#include <QRect>
#include <QString>

class ImageButton;
class QLineEdit;
class QPixmap;
class QPushButton;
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

// A number field of up to `digits` digits, as wide as they need.
QLineEdit* NumberField(QWidget* parent, const char* name, int digits, const QString& text);
