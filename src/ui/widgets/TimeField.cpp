/*
 * Holds a time in a masked line edit and gives screen readers a text interface that agrees with
 * the display. ShownTime keeps no text of its own: it asks the field at each call, so it cannot
 * fall behind. Keys and focus changes go on to QLineEdit and are also announced as signals,
 * KeyPressed before the key takes effect and the focus signals after QLineEdit has dealt with the
 * event.
 */
#include "ui/widgets/TimeField.h"

#include "ui/widgets/Controls.h"
#include "ui/widgets/ShownText.h"

#include <QAccessibleWidget>
#include <QKeyEvent>

namespace {

// A screen reader reads the field as it is shown, "05:40": QLineEdit's own
// interface reads text(), which has lost the zeros that are the mask's blanks,
// and puts the caret beyond its end.
class ShownTime final : public QAccessibleWidget, public ShownText {
public:
    explicit ShownTime(TimeField* field) : QAccessibleWidget(field, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The caller gets a bare pointer and reads it as a QAccessibleTextInterface. With two base
        // classes that part has its own address, so the cast must come before the conversion to
        // void*.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Value ? Shown() : QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !Field()->isReadOnly();
        state.readOnly = Field()->isReadOnly();
        state.selectableText = true;
        return state;
    }
    QString Shown() const override { return Field()->Value(); }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // A line edit has at most one selection, so only index 0 can name it; otherwise the empty
        // range set above stands.
        if (selectionIndex == 0 && Field()->hasSelectedText()) {
            *startOffset = Field()->selectionStart();
            *endOffset = Field()->selectionEnd();
        }
    }
    int selectionCount() const override { return Field()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int) override { Field()->deselect(); }
    void setSelection(int, int startOffset, int endOffset) override
    {
        // QLineEdit wants a start and a length: offsets 3 to 5 become start 3, length 2, the
        // minutes.
        Field()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return Field()->cursorPosition(); }
    void setCursorPosition(int position) override { Field()->setCursorPosition(position); }
    QRect characterRect(int offset) const override
    {
        const QString shown = Shown();
        if (offset < 0 || offset >= shown.size())
            return {};
        const QFontMetrics metrics = Field()->fontMetrics();
        const QRect room = Field()->contentsRect().marginsRemoved(Field()->textMargins());
        // The left edge is the width of the text before the character: for offset 3 in "05:40",
        // that of "05:".
        const int left = room.left() + metrics.horizontalAdvance(shown.left(offset));
        const QRect character(left, room.top(), metrics.horizontalAdvance(shown.at(offset)), room.height());
        return QRect(Field()->mapToGlobal(character.topLeft()), character.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return Field()->cursorPositionAt(Field()->mapFromGlobal(point));
    }

private:
    TimeField* Field() const { return static_cast<TimeField*>(widget()); }
};

QAccessibleInterface* ShownTimeFactory(const QString& className, QObject* object)
{
    auto* field = qobject_cast<TimeField*>(object);
    // Qt asks the factories again with each base class's name; the name test answers only for the
    // class itself, and null leaves the object to others.
    return field && className == QLatin1String("TimeField") ? new ShownTime(field) : nullptr;
}

} // namespace

TimeField::TimeField(QWidget* parent) : QLineEdit(parent)
{
    ReadThrough<ShownTime>(ShownTimeFactory, this);
    // The 0 after the semicolon is the blank character: clearing the first place of "12:30" shows
    // "02:30". The mask checks for digits, not for a real time, so it lets "99:99" through.
    setInputMask(QStringLiteral("99:99;0"));
    setText(QStringLiteral("00:00"));
}

void TimeField::keyPressEvent(QKeyEvent* event)
{
    if (!event->text().isEmpty()) // a typed character, as opposed to moving about
        emit KeyPressed();
    // This comes after the signal, so a directly connected receiver still reads the value from
    // before the key.
    QLineEdit::keyPressEvent(event);
}

void TimeField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    emit FocusGained();
}

void TimeField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    emit FocusLost();
}

void TimeField::TakeFocus()
{
    setFocus(Qt::OtherFocusReason);
    // Selecting comes last, so that what happens as the focus arrives, such as a receiver of
    // FocusGained moving the cursor, does not undo it.
    selectAll();
}
