/*
 * Filters the events of a window and its controls, timing how long the window has been active and
 * swallowing key events until that is long enough.
 */
#include "ui/alarms/SettledKeys.h"

#include <QEvent>
#include <QWidget>

SettledKeys::SettledKeys(QWidget& window) : QObject(&window), window_(window)
{
    window.installEventFilter(this);
    for (QWidget* control : window.findChildren<QWidget*>())
        control->installEventFilter(this);
    // A window that is already active may get no further WindowActivate to start the clock.
    if (window.isActiveWindow())
        activeSince_.start();
}

bool SettledKeys::Settled() const
{
    return window_.isActiveWindow() && activeSince_.isValid() && activeSince_.elapsed() >= SettleMsecs;
}

bool SettledKeys::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        // Controls receive activation events too; only the window's own may restart the clock.
        if (watched == &window_)
            activeSince_.start();
        break;
    case QEvent::WindowDeactivate:
        if (watched == &window_)
            activeSince_.invalidate();
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (!Settled())
            return true;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
