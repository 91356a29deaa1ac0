/*
 * Draws red dots on the marked days of a month calendar and makes the same marks audible to a
 * screen reader. MarkLogDate records a day and stores a tip in its date format; paintCell draws
 * the dot from the record, while the accessible cells read the tip back through the grid's model.
 * The grid's accessible interface makes its cells on demand, keeps their ids and drops them when
 * the model changes. The framed calendar at the end adds a caption and spoken names for Qt's
 * navigation controls.
 */
#include "ui/logbook/LogCalendar.h"

#include "ui/widgets/Controls.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QTableView>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace {

// What a marked day says after its number, on the screen as its tip.
const QString MarkedTip = QStringLiteral("logbook");

// A day of the month grid, read as its number and its tip: "18, logbook".
// Qt's own cells read the number alone.
class DayCell final : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    DayCell(QTableView* view, int row, int column) : view_(view), row_(row), column_(column) {}

    // False once the view is deleted or the model no longer has this row and column; a screen
    // reader can hold a cell longer than either lasts, so the queries below check this first.
    bool isValid() const override { return view_ && Index().isValid(); }
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // The parent is looked up at each call and not stored, so the cell holds no pointer to an
    // interface that Qt may have deleted.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(view_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name || !isValid())
            return {};
        // The model supplies both parts: an unmarked 18 has no tip and reads "18", a marked one
        // reads "18, logbook".
        const QString day = Index().data(Qt::DisplayRole).toString();
        const QString tip = Index().data(Qt::ToolTipRole).toString();
        return tip.isEmpty() ? day : day + QStringLiteral(", ") + tip;
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // visualRect counts from the viewport's corner, while accessibility clients expect screen
        // coordinates.
        const QRect cell = view_->visualRect(Index());
        return QRect(view_->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        state.focusable = state.selectable = true;
        state.selected = isSelected();
        state.focused = view_->hasFocus() && view_->currentIndex() == Index();
        // Follows the model's flags, so a cell that cannot be chosen is announced as unavailable.
        state.disabled = !(Index().flags() & Qt::ItemIsEnabled);
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
    }

    bool isSelected() const override
    {
        return isValid() && view_->selectionModel() && view_->selectionModel()->isSelected(Index());
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    // Built anew at each use, because a stored QModelIndex would not survive a model reset; an
    // absent view or model gives an invalid index.
    QModelIndex Index() const { return view_ && view_->model() ? view_->model()->index(row_, column_) : QModelIndex(); }

    QPointer<QTableView> view_;
    int row_;
    int column_;
};

// The calendar's month grid, whose cells are DayCells, numbered as the grid
// tells of them: row by row (its headers are hidden; the day names are its first row).
class DayGrid final : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit DayGrid(QTableView* view) : QAccessibleWidget(view, QAccessible::Table) {}
    // The cells are registered with Qt separately from the grid and would outlive it if they were
    // not deleted here.
    ~DayGrid() override { Forget(); }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this)
                                                   : QAccessibleWidget::interface_cast(type);
    }
    int childCount() const override { return rowCount() * columnCount(); }
    QAccessibleInterface* child(int index) const override
    {
        const int columns = columnCount();
        // Children count along the rows: with 7 columns, index 17 is row 17 / 7 = 2, column 17 % 7
        // = 3. Without a model there are no columns, and the test avoids a division by zero.
        return columns > 0 ? cellAt(index / columns, index % columns) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // The const_cast is needed only because tableCellInterface is not a const method; nothing
        // is changed through it.
        const QAccessibleTableCellInterface* cell =
            child ? const_cast<QAccessibleInterface*>(child)->tableCellInterface() : nullptr;
        // The reverse of child: row 2, column 3 of 7 columns gives 2 * 7 + 3 = 17. A null child,
        // one that is no cell, or a cell of another table gives -1.
        return cell && cell->table() == this ? cell->rowIndex() * columnCount() + cell->columnIndex() : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The point arrives in screen coordinates and indexAt wants those of the viewport, the
        // reverse of the mapping in the cell's rect.
        const QModelIndex index = View()->indexAt(View()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? cellAt(index.row(), index.column()) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        const QModelIndex current = View()->currentIndex();
        return current.isValid() ? cellAt(current.row(), current.column()) : nullptr;
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
            return nullptr;
        const int index = row * columnCount() + column;
        // A missing key gives 0, which Qt does not use as an id, so 0 means that the cell has not
        // been made yet.
        QAccessible::Id id = cells_.value(index);
        if (!id) {
            // Registering passes ownership to Qt's accessibility cache; the hash keeps only the
            // id. Later requests for the same position return the same object, so a client sees
            // one stable cell.
            id = QAccessible::registerAccessibleInterface(new DayCell(View(), row, column));
            cells_.insert(index, id);
        }
        return QAccessible::accessibleInterface(id);
    }
    int selectedCellCount() const override { return static_cast<int>(selectedCells().size()); }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> selected;
        if (View()->selectionModel())
            for (const QModelIndex& index : View()->selectionModel()->selectedIndexes())
                selected << cellAt(index.row(), index.column());
        return selected;
    }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return View()->model() ? View()->model()->columnCount() : 0; }
    int rowCount() const override { return View()->model() ? View()->model()->rowCount() : 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // The hash is keyed by row * columns + column, so a change in the number of columns would make
    // old keys point at the wrong cells; they are made again when next asked for.
    void modelChange(QAccessibleTableModelChangeEvent*) override { Forget(); }

private:
    QTableView* View() const { return static_cast<QTableView*>(widget()); }
    void Forget()
    {
        // Deletes the cell objects as well as their ids, so a cell pointer obtained earlier must
        // not be used after this.
        for (const QAccessible::Id id : std::as_const(cells_))
            QAccessible::deleteAccessibleInterface(id);
        cells_.clear();
    }

    // Mutable because cellAt is const in Qt's interface and yet has to remember the cells it
    // makes.
    mutable QHash<int, QAccessible::Id> cells_;
};

QAccessibleInterface* DayGridFactory(const QString& className, QObject* object)
{
    auto* view = qobject_cast<QTableView*>(object);
    // The grid's class is private to Qt, so its name is compared with what the object reports of
    // itself and not spelled out. The parent test leaves table views outside a DotCalendar to Qt's
    // own interface.
    if (!view || className != QLatin1String(object->metaObject()->className()) ||
        !qobject_cast<DotCalendar*>(view->parent()))
        return nullptr;
    return new DayGrid(view);
}

} // namespace

DotCalendar::DotCalendar(QWidget* parent) : QCalendarWidget(parent)
{
    // This object name belongs to Qt's internals. If it is not found, the calendar still works and
    // still shows its dots, with Qt's own reading of the cells.
    if (auto* grid = findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview")))
        ReadThrough<DayGrid>(DayGridFactory, grid);
}

void DotCalendar::MarkLogDate(QDate day)
{
    // Marks only accumulate, so a repeated day can return at once; callers may pass the same days
    // at every refresh.
    if (!day.isValid() || marked_.contains(day))
        return;
    marked_.insert(day);
    // The tip is what the day's cell says after its number, and shows at the pointer.
    QTextCharFormat format = dateTextFormat(day);
    // Set on the day's existing format, so any other formatting of that day is kept.
    format.setToolTip(MarkedTip);
    setDateTextFormat(day, format);
    updateCell(day);
}

void DotCalendar::paintCell(QPainter* painter, const QRect& rect, QDate date) const
{
    // The base class paints first, since it fills the cell and would cover a dot drawn before it.
    QCalendarWidget::paintCell(painter, rect, date);
    if (!marked_.contains(date))
        return;
    // Qt goes on using this painter for other cells, so pen, brush and render hint have to be
    // restored.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(220, 0, 0));
    // A fifth of the cell's height but at least 4 pixels: a height of 30 gives 6, a height of 15
    // would give 3 and is raised to 4. With the right edge at 59, a 6-pixel dot starts at 59 - 6 -
    // 2 = 51.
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
    // These names too are Qt's own; a control that is not found is passed over.
    for (const auto& [name, said] : navigation)
        if (auto* control = calendar_->findChild<QWidget*>(QLatin1String(name)))
            SayAs(control, QLatin1String(said));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    layout->addWidget(caption);
    layout->addWidget(calendar_);
}
