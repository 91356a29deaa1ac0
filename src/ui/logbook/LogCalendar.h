#pragma once

#include <QCalendarWidget>
#include <QFrame>
#include <QSet>

// The month calendar of the logbook panel: days that have a logbook carry a red
// dot, and a screen reader reads them as "18, logbook".
class DotCalendar final : public QCalendarWidget {
    Q_OBJECT
public:
    explicit DotCalendar(QWidget* parent = nullptr);

    void MarkLogDate(QDate day);
    bool IsMarked(QDate day) const { return marked_.contains(day); }

protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override;

private:
    QSet<QDate> marked_;
};

// The calendar with its caption, shown over the logbook view.
class LogCalendar final : public QFrame {
    Q_OBJECT
public:
    explicit LogCalendar(QWidget* parent = nullptr);

    DotCalendar* calendar() const { return calendar_; }

private:
    DotCalendar* calendar_;
};
