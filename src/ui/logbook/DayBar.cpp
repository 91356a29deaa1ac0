/*
 * Makes the day text of a scroll bar readable to assistive technology. The constructor hands
 * ReadThrough a factory that gives the bar an accessible interface; that interface keeps no text
 * of its own and asks the bar for its day and position at each query. ShowDay stores a new day and
 * sends the events that tell a screen reader of the change.
 */
#include "ui/logbook/DayBar.h"

#include "ui/widgets/Controls.h"
#include "ui/widgets/ShownText.h"

#include <QAccessibleWidget>

namespace {

// Read as a spin button: a value that steps, said as its text.
class ShownDay final : public QAccessibleWidget, public QAccessibleValueInterface, public ShownText {
public:
    explicit ShownDay(DayBar* bar) : QAccessibleWidget(bar, QAccessible::SpinBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The caller gets a bare void pointer, so each cast has to pick the base class asked for;
        // a plain this could be the wrong address.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name || kind == QAccessible::Value ? Shown() : QAccessibleWidget::text(kind);
    }
    QString Shown() const override { return Bar()->Day(); }

    QVariant currentValue() const override { return Bar()->value(); }
    void setCurrentValue(const QVariant& value) override { Bar()->setValue(value.toInt()); }
    QVariant maximumValue() const override { return Bar()->maximum(); }
    QVariant minimumValue() const override { return Bar()->minimum(); }
    QVariant minimumStepSize() const override { return Bar()->singleStep(); }

private:
    DayBar* Bar() const { return static_cast<DayBar*>(widget()); }
};

QAccessibleInterface* ShownDayFactory(const QString& className, QObject* object)
{
    auto* bar = qobject_cast<DayBar*>(object);
    // Null for another object or class name lets Qt go on to its other factories.
    return bar && className == QLatin1String("DayBar") ? new ShownDay(bar) : nullptr;
}

} // namespace

DayBar::DayBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) { ReadThrough<ShownDay>(ShownDayFactory, this); }

void DayBar::ShowDay(const QString& day)
{
    const QString before = std::exchange(day_, day);
    if (before == day)
        return;
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    // Position 0 with both texts reports the whole day as replaced.
    QAccessibleTextUpdateEvent text(this, 0, before, day);
    QAccessible::updateAccessibility(&text);
}
