#pragma once

#include <QLineEdit>

// A masked time field "hh:mm" whose unfilled places show 0. Its value is what
// it shows: with 0 as the blank character, QLineEdit::text() would drop typed zeros.
class TimeField final : public QLineEdit {
    Q_OBJECT
public:
    explicit TimeField(QWidget* parent = nullptr);

    QString Value() const { return displayText(); }
    void SetValue(const QString& hhmm) { setText(hhmm); }
    // The focus with the whole field selected, so that typing starts at its first place.
    void TakeFocus();

signals:
    void KeyPressed();
    void FocusGained();
    void FocusLost();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
