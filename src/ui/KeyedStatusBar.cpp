/*
 * Builds a status bar whose panels are found by key, the key being the child widget's object name,
 * so no separate table is kept. Icon panels are tool buttons of fixed width, and text panels are
 * labels that share the remaining width. The bar filters the icon panels' events to add keys that
 * a tool button does not answer itself.
 */
#include "ui/KeyedStatusBar.h"

#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

QToolButton* KeyedStatusBar::AddIconPanel(const QString& key, const QPixmap& icon, const QString& toolTip,
                                          const QKeySequence& shortcut, int width)
{
    auto* panel = new QToolButton(this);
    panel->setObjectName(key);
    panel->setIcon(QIcon(icon));
    panel->setIconSize(icon.size());
    panel->setAutoRaise(true);
    panel->setFixedWidth(width);
    // Tab reaches the panel, but a mouse click does not take the focus from where the operator was
    // working.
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
    auto* panel = new QLabel(this);
    panel->setObjectName(key);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setMinimumWidth(minimumWidth);
    panel->setIndent(4);
    // The stretch of 1 lets text panels grow; icon panels are added without one.
    addPermanentWidget(panel, 1);
}

QLabel* KeyedStatusBar::TextPanel(const QString& key) const
{
    // Null when no text panel has this key, and also for an icon panel's key, since that child is
    // not a QLabel.
    return findChild<QLabel*>(key, Qt::FindDirectChildrenOnly);
}

bool KeyedStatusBar::eventFilter(QObject* watched, QEvent* event)
{
    // A tool button answers Space by itself; Return and Enter press it as well.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (auto* panel = qobject_cast<QToolButton*>(watched);
            panel && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            panel->click();
            // The key is used up here, so the button does not see it as well.
            return true;
        }
    }
    return QStatusBar::eventFilter(watched, event);
}
