#include "ui/WindowOps.h"

#include <QCoreApplication>
#include <QScreen>
#include <QWidget>

namespace {

void SetTopmost(QWidget* window, bool topmost)
{
    if (window->testAttribute(Qt::WA_WState_Created) &&
        window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == topmost)
        return;
    const bool visible = window->isVisible();
    const QRect geometry = window->geometry();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, topmost); // hides the window
    if (visible) {
        window->setGeometry(geometry);
        window->show();
    }
}

} // namespace

void StayOnTop(QWidget* window)
{
    SetTopmost(window, true);
    // Let the change reach the window system. A window not shown yet takes the
    // flag with it when it is shown: running other events first would only
    // delay a ringing window.
    if (window->isVisible())
        QCoreApplication::processEvents();
}

void NotOnTop(QWidget* window) { SetTopmost(window, false); }

void CentreOnScreen(QWidget* window)
{
    if (const QScreen* screen = window->screen()) {
        window->adjustSize();
        window->move(screen->availableGeometry().center() - window->rect().center());
    }
}
