#include "platform/dialogs/WindowHold.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QShortcut>
#include <QWidget>
#include <QWindow>

WindowHold::WindowHold(const QObject* owner, QWidget* box) : QObject(box), box_(box)
{
    if (const auto* widget = qobject_cast<const QWidget*>(owner))
        held_ = widget->window();
    if (held_ && held_ != box)
        qApp->installEventFilter(this);
}

WindowHold::~WindowHold() = default;

bool WindowHold::IsHeld(const QObject* watched) const
{
    if (const auto* widget = qobject_cast<const QWidget*>(watched))
        return widget->window() == held_;
    // A shortcut of the held window (a button's Alt key); those of other windows go on working.
    if (qobject_cast<const QShortcut*>(watched)) {
        const auto* parent = qobject_cast<const QWidget*>(watched->parent());
        return parent && parent->window() == held_;
    }
    if (const auto* window = qobject_cast<const QWindow*>(watched))
        return held_->windowHandle() == window;
    return false;
}

void WindowHold::BringBoxForward()
{
    if (!box_)
        return;
    box_->raise();
    box_->activateWindow();
}

bool WindowHold::eventFilter(QObject* watched, QEvent* event)
{
    // A box answered may linger a moment before it goes: it holds nothing any more.
    if (!held_ || !box_ || !box_->isVisible())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
        if (!IsHeld(watched))
            return false;
        BringBoxForward();
        return true;
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::DragEnter:
    case QEvent::Drop:
        return IsHeld(watched);
    case QEvent::Close:
        // The window manager's close waits for the answer; the program's own end does not.
        if (event->spontaneous() && IsHeld(watched)) {
            event->ignore();
            BringBoxForward();
            return true;
        }
        return false;
    default:
        return false;
    }
}

int RunHeld(QDialog& dialog, const QObject* asking)
{
    const WindowHold hold(asking, &dialog);
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    loop.exec(QEventLoop::DialogExec);
    return dialog.result();
}
