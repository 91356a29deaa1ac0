#include "ui/widgets/Controls.h"

#include "ui/widgets/ImageButton.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShortcut>

namespace {

// On Linux a list box says its current entry as its name, whatever name it was
// given; a list given a name says that instead, and its entry first thing after
// it, ahead of how it is used.
class NamedList final : public QAccessibleWidget {
public:
    explicit NamedList(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return List()->accessibleName();
        if (kind == QAccessible::Value)
            return List()->currentText();
        if (kind == QAccessible::Description) {
            const QString use = QAccessibleWidget::text(kind);
            return use.isEmpty() ? List()->currentText() : List()->currentText() + QStringLiteral(". ") + use;
        }
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.hasPopup = true;
        state.expandable = true;
        state.expanded = List()->view()->isVisible();
        state.collapsed = !state.expanded;
        state.editable = List()->isEditable();
        return state;
    }
    // The entries are the popup list's; a list one may type into has its text field as well.
    int childCount() const override { return static_cast<int>(Children().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> children = Children();
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child ? static_cast<int>(Children().indexOf(child->object())) : -1;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& action) override
    {
        if (action == showMenuAction() || action == pressAction())
            List()->showPopup();
    }

private:
    QComboBox* List() const { return static_cast<QComboBox*>(widget()); }
    QList<QWidget*> Children() const
    {
        QList<QWidget*> children{List()->view()};
        if (List()->lineEdit())
            children.append(List()->lineEdit());
        return children;
    }
};

QAccessibleInterface* NamedListFactory(const QString& className, QObject* object)
{
    auto* list = qobject_cast<QComboBox*>(object);
    if (!list || className != QLatin1String("QComboBox") || list->accessibleName().isEmpty())
        return nullptr;
    return new NamedList(list);
}

// A window that asks for an answer, read as an alert.
class AlertWindow final : public QAccessibleWidget {
public:
    explicit AlertWindow(QWidget* window) : QAccessibleWidget(window, QAccessible::AlertMessage) {}
};

const char* const AlertProperty = "SaidAsAlert";

QAccessibleInterface* AlertFactory(const QString& className, QObject* object)
{
    auto* window = qobject_cast<QWidget*>(object);
    if (!window || !window->isWindow() || !window->property(AlertProperty).toBool() ||
        className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    return new AlertWindow(window);
}

class NonDigitRefusal final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QString typed = key->text();
            const bool printable = !typed.isEmpty() && typed.at(0).isPrint();
            if (printable && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
                !std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isDigit(); }))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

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
    icon->setAccessibleName(toolTip);
    icon->setFocusPolicy(Qt::StrongFocus);
    return icon;
}

QLineEdit* NumberField(QWidget* parent, const char* name, int digits, const QString& text)
{
    auto* field = Named(new QLineEdit(parent), name);
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,%1}").arg(digits)), field));
    field->setMaxLength(digits);
    RefuseNonDigits(field);
    field->setFixedWidth(field->fontMetrics().horizontalAdvance(QString(digits + 2, u'0')) + 8);
    field->setText(text);
    return field;
}

void SayAs(QWidget* control, const QString& name, const QString& description)
{
    control->setAccessibleName(name);
    if (auto* list = qobject_cast<QComboBox*>(control)) {
        ReadThrough<NamedList>(NamedListFactory, list);
        if (list->lineEdit()) // where the typing goes, read by the same name
            list->lineEdit()->setAccessibleName(name);
    }
    if (!description.isEmpty())
        control->setAccessibleDescription(description);
}

void SayAsAlert(QWidget* window, const QString& name, const QString& description)
{
    window->setProperty(AlertProperty, true);
    ReadThrough<AlertWindow>(AlertFactory, window);
    window->setAccessibleName(name);
    window->setAccessibleDescription(description);
}

void SetByCentre(QWidget* control)
{
    const QString why = QStringLiteral("Set by your centre");
    control->setProperty("SetByCentre", true);
    control->setEnabled(false);
    control->setToolTip(why);
    control->setAccessibleDescription(why); // a screen reader says why it cannot be changed
}

void SetEnabled(QWidget* control, bool enabled)
{
    control->setEnabled(enabled && !control->property("SetByCentre").toBool());
}

QLabel* LabelFor(QLabel* label, QWidget* control)
{
    label->setBuddy(control);
    QString name = label->text();
    name.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    name = name.trimmed();
    if (name.endsWith(u':'))
        name.chop(1);
    SayAs(control, name);
    return label;
}

void OptionGroup(const QList<QRadioButton*>& group)
{
    // Buttons that only share a parent would share it with the options of any
    // frame inside it, and a press could clear the chosen one.
    auto* buttons = new QButtonGroup(group.first()); // a button has an owner from the start, unlike its parent
    for (QRadioButton* button : group)
        buttons->addButton(button);
    // Arrow keys move among the buttons of a group whatever their focus policy;
    // Tab stops only where it may (all of them while none is chosen).
    const auto follow = [group] {
        const bool anyChosen = std::any_of(group.begin(), group.end(), [](QRadioButton* b) { return b->isChecked(); });
        for (QRadioButton* button : group)
            button->setFocusPolicy(!anyChosen || button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    };
    for (QRadioButton* button : group)
        QObject::connect(button, &QRadioButton::toggled, button, follow);
    follow();
}

void PressedByEscape(QWidget* window, QAbstractButton* button)
{
    QObject::connect(new QShortcut(QKeySequence(Qt::Key_Escape), window), &QShortcut::activated, button,
                     &QAbstractButton::click);
}

void RefuseNonDigits(QLineEdit* field) { field->installEventFilter(new NonDigitRefusal(field)); }
