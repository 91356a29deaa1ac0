#pragma once

#include <QLineEdit>

// A number field with a digit in each place of its mask ("99"), blanks where
// none is typed while the operator edits it. Out of the operator's hands it
// shows every place ("05"), as its display form says; its value stays the
// digits as typed.
class DigitsField final : public QLineEdit {
    Q_OBJECT
public:
    DigitsField(const char* name, const char* mask, int width);

    void SetValue(const QString& digits);
    // The digits in the field, and whether they are these digits, with or without every place shown.
    QString Digits() const { return text().trimmed(); }
    bool Shows(const QString& digits) const;

signals:
    // The digits changed, by the operator or the program; not by showing every place.
    void ValueChanged(const QString& digits);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ShowEveryPlace();

    int places_;
    bool showingEveryPlace_ = false;
};
