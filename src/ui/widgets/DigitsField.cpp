/*
 * Holds a number of a fixed count of digits, filling it up with leading zeros when it is set or
 * loses the focus.
 */
#include "ui/widgets/DigitsField.h"

#include "ui/widgets/Controls.h"
#include "ui/widgets/Twips.h"

#include <QScopedValueRollback>

DigitsField::DigitsField(const char* name, const char* mask, int width) : places_(int(qstrlen(mask)))
{
    Named(this, name);
    setInputMask(QLatin1String(mask) + QStringLiteral("; "));
    setFixedWidth(Scaled(width));
    setAlignment(Qt::AlignRight);
    RefuseNonDigits(this);
    connect(this, &QLineEdit::textChanged, this, [this](const QString& digits) {
        // Zeros added by ShowEveryPlace are not a new value, so that change is not reported.
        if (!showingEveryPlace_)
            emit ValueChanged(digits);
    });
}

void DigitsField::SetValue(const QString& digits)
{
    setText(digits);
    ShowEveryPlace();
}

bool DigitsField::Shows(const QString& digits) const
{
    const QString trimmed = digits.trimmed();
    // With three places, "7" matches a field showing "7" or "007".
    return Digits() == trimmed || Digits() == trimmed.rightJustified(places_, QLatin1Char('0'));
}

void DigitsField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    ShowEveryPlace();
}

void DigitsField::ShowEveryPlace()
{
    const QString digits = text().trimmed();
    // An empty field stays empty instead of becoming zeros.
    if (digits.isEmpty() || digits.size() >= places_)
        return;
    const QScopedValueRollback showing(showingEveryPlace_, true);
    setText(digits.rightJustified(places_, QLatin1Char('0')));
}
