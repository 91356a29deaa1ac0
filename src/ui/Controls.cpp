/*
 * Builds the small controls of the windows in one step each: created on the parent, which owns
 * them, then named and placed through Named, then given their text, picture or tip.
 */
#include "ui/Controls.h"

#include "ui/ImageButton.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

QString ControlName(const char* name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text, const QString& toolTip, QRect geometry)
{
    auto* button = Named(new QPushButton(text, parent), name, geometry);
    button->setToolTip(toolTip);
    return button;
}

ImageButton* IconButton(QWidget* parent, const char* name, const QPixmap& picture, const QString& toolTip,
                        QRect geometry)
{
    auto* icon = Named(new ImageButton(parent), name, geometry);
    icon->setPixmap(picture);
    icon->setToolTip(toolTip);
    return icon;
}

QLineEdit* NumberField(QWidget* parent, const char* name, int digits, const QString& text)
{
    auto* field = Named(new QLineEdit(parent), name);
    // The pattern also accepts an empty field, so readers of the text must expect one. The field
    // owns the validator.
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,%1}").arg(digits)), field));
    // The validator checks typing only; this limit also cuts a longer text given to setText.
    field->setMaxLength(digits);
    // Two spare digits and 8 pixels leave room for the frame: a field of 2 digits is as wide as
    // "0000" plus 8.
    field->setFixedWidth(field->fontMetrics().horizontalAdvance(QString(digits + 2, u'0')) + 8);
    field->setText(text);
    return field;
}
