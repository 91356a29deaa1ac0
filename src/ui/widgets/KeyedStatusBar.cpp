/*
 * Builds a status bar from permanent widgets that are found again by objectName. Icon panels are
 * tool buttons whose key presses pass through the bar's event filter first. Text panels are labels
 * that shorten their text only while painting and work out their tip again when text, note or size
 * changes. A text or note set for a key without a text panel is dropped, so the panel must be
 * added first.
 */
#include "ui/widgets/KeyedStatusBar.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace {

// A text panel never hides the end of its text: what does not fit ends in an
// ellipsis, and the whole text is its tip, before a note of its own if it has one.
class EndShowingLabel final : public QLabel {
public:
    using QLabel::QLabel;

    // To be used instead of setText(), which is not virtual and would leave the old tip standing.
    void SetWholeText(const QString& text)
    {
        setText(text);
        UpdateTip();
    }
    void SetNote(const QString& note)
    {
        note_ = note;
        UpdateTip();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        UpdateTip();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        drawFrame(&painter);
        const QRect room = TextRoom();
        painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, room.width()));
    }

private:
    // Painting and UpdateTip both measure against this room, so the tip carries the text when the
    // painted line is cut. With an indent of 4, contents 120 wide leave 116.
    QRect TextRoom() const { return contentsRect().adjusted(indent(), 0, 0, 0); }
    void UpdateTip()
    {
        QStringList tip;
        if (fontMetrics().horizontalAdvance(text()) > TextRoom().width())
            tip << text();
        if (!note_.isEmpty())
            tip << note_;
        // With nothing to tell, the joined string is empty, which removes the tip.
        setToolTip(tip.join(QLatin1Char('\n')));
    }

    QString note_;
};

} // namespace

QToolButton* KeyedStatusBar::AddIconPanel(const QString& key, const QPixmap& icon, const QString& toolTip,
                                          const QKeySequence& shortcut, int width)
{
    auto* panel = new QToolButton(this);
    panel->setObjectName(key);
    panel->setIcon(QIcon(icon));
    panel->setIconSize(icon.size());
    panel->setAutoRaise(true);
    panel->setFixedWidth(width);
    // A click on the panel leaves the keyboard focus where it was.
    panel->setFocusPolicy(Qt::TabFocus);
    panel->setShortcut(shortcut);
    panel->setAccessibleName(toolTip.trimmed());
    panel->setToolTip(toolTip.trimmed() + QStringLiteral(" (") + shortcut.toString(QKeySequence::NativeText) +
                      QLatin1Char(')'));
    panel->setCursor(Qt::PointingHandCursor);
    panel->installEventFilter(this);
    addPermanentWidget(panel);
    return panel;
}

void KeyedStatusBar::AddTextPanel(const QString& key, int minimumWidth)
{
    auto* panel = new EndShowingLabel(this);
    panel->setObjectName(key);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setMinimumWidth(minimumWidth);
    panel->setIndent(4);
    // Stretch 1 shares the spare width among the text panels; icon panels keep their fixed width.
    addPermanentWidget(panel, 1);
}

QLabel* KeyedStatusBar::TextPanel(const QString& key) const
{
    return findChild<QLabel*>(key, Qt::FindDirectChildrenOnly);
}

void KeyedStatusBar::SetPanelText(const QString& key, const QString& text)
{
    // EndShowingLabel has no Q_OBJECT, so qobject_cast cannot tell it from QLabel. A null from
    // TextPanel stays null here.
    if (auto* panel = dynamic_cast<EndShowingLabel*>(TextPanel(key)))
        panel->SetWholeText(text);
}

void KeyedStatusBar::SetPanelNote(const QString& key, const QString& note)
{
    if (auto* panel = dynamic_cast<EndShowingLabel*>(TextPanel(key)))
        panel->SetNote(note);
}

bool KeyedStatusBar::eventFilter(QObject* watched, QEvent* event)
{
    // A tool button answers Space by itself; Return and Enter press it as well.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (auto* panel = qobject_cast<QToolButton*>(watched);
            panel && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            panel->click();
            // The key is used up here, so neither the button nor its parents act on it again.
            return true;
        }
    }
    return QStatusBar::eventFilter(watched, event);
}
