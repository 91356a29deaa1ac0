#pragma once

#include <QLineEdit>

// A number field with a digit in each place of its mask ("99"), blanks where
// none is typed while the operator edits it. Out of the operator's hands it
// shows every place ("05"), as its display form says.
class DigitsField final : public QLineEdit {
    Q_OBJECT
public:
    DigitsField(const char* name, const char* mask, int width);

    void SetValue(const QString& digits);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ShowEveryPlace();

    int places_;
};
