#include "ui/KeyedStatusBar.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

QLabel* KeyedStatusBar::AddPanel(const QString& key, int width, int stretch)
{
    auto* panel = new QLabel(this);
    panel->setObjectName(key);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setMinimumWidth(width);
    if (stretch == 0)
        panel->setFixedWidth(width);
    panel->installEventFilter(this);
    addPermanentWidget(panel, stretch);
    return panel;
}

void KeyedStatusBar::AddIconPanel(const QString& key, const QPixmap& icon, const QString& toolTip, int width)
{
    QLabel* panel = AddPanel(key, width, 0);
    panel->setPixmap(icon);
    panel->setAlignment(Qt::AlignCenter);
    panel->setToolTip(toolTip);
    panel->setCursor(Qt::PointingHandCursor);
}

void KeyedStatusBar::AddTextPanel(const QString& key, int minimumWidth)
{
    QLabel* panel = AddPanel(key, minimumWidth, 1);
    panel->setIndent(4);
}

QLabel* KeyedStatusBar::Panel(const QString& key) const { return findChild<QLabel*>(key, Qt::FindDirectChildrenOnly); }

bool KeyedStatusBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* panel = qobject_cast<QLabel*>(watched);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (panel && mouse->button() == Qt::LeftButton && panel->rect().contains(mouse->position().toPoint())) {
            emit PanelClick(panel->objectName());
            return true;
        }
    }
    return QStatusBar::eventFilter(watched, event);
}
