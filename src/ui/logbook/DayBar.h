#pragma once

#include <QScrollBar>

// The logbook panel's day chooser: a bar whose arrows step a day back or
// forward, its thumb back in the middle after each step. A screen reader reads
// the day it shows as its name and its text, where the bar would say only its
// position, always the middle.
class DayBar final : public QScrollBar {
    Q_OBJECT
public:
    explicit DayBar(QWidget* parent = nullptr);

    // The day shown, as the panel writes it ("Wednesday, February 4, 2026").
    void ShowDay(const QString& day);
    QString Day() const { return day_; }

private:
    QString day_;
};
