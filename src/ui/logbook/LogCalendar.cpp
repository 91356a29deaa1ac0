#include "ui/logbook/LogCalendar.h"

#include "ui/widgets/Controls.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

void DotCalendar::MarkLogDate(QDate day)
{
    if (!day.isValid() || marked_.contains(day))
        return;
    marked_.insert(day);
    updateCell(day);
}

void DotCalendar::paintCell(QPainter* painter, const QRect& rect, QDate date) const
{
    QCalendarWidget::paintCell(painter, rect, date);
    if (!marked_.contains(date))
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(220, 0, 0));
    const int size = std::max(4, rect.height() / 5);
    painter->drawEllipse(QRect(rect.right() - size - 2, rect.top() + 2, size, size));
    painter->restore();
}

LogCalendar::LogCalendar(QWidget* parent) : QFrame(parent), calendar_(new DotCalendar(this))
{
    setObjectName(QStringLiteral("calDate"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setToolTip(QStringLiteral("Available Logs in Red"));
    auto* caption = Named(new QLabel(QStringLiteral("Red Dots: available logs  "), this), "calDateCaption");
    calendar_->setObjectName(QStringLiteral("calDateMonth"));
    calendar_->setGridVisible(true);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    SayAs(calendar_, QStringLiteral("Day of the logbook"), QStringLiteral("Arrow keys choose a day, Return shows it"));
    // The month and year buttons say their month and year; the arrows and the year box need names.
    const QList<std::pair<const char*, const char*>> navigation = {{"qt_calendar_prevmonth", "Previous month"},
                                                                   {"qt_calendar_nextmonth", "Next month"},
                                                                   {"qt_calendar_yearedit", "Year"}};
    for (const auto& [name, said] : navigation)
        if (auto* control = calendar_->findChild<QWidget*>(QLatin1String(name)))
            SayAs(control, QLatin1String(said));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    layout->addWidget(caption);
    layout->addWidget(calendar_);
}
