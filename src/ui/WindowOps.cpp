#include "ui/WindowOps.h"

#include <QCoreApplication>
#include <QPointer>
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

void KeepInView(QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!window->isVisible() || !screen)
        return;
    const QRect available = screen->availableGeometry();
    const int overflow = window->frameGeometry().bottom() - available.bottom();
    if (overflow > 0)
        window->move(window->x(), std::max(available.top(), window->y() - overflow));
}

void CloseOwnedWindows(QWidget* owner)
{
    QList<QPointer<QWidget>> windows;
    for (QWidget* child : owner->findChildren<QWidget*>())
        if (child->isWindow())
            windows.append(child);
    for (const QPointer<QWidget>& window : std::as_const(windows)) {
        if (!window)
            continue;
        window->close();
        window->deleteLater();
    }
}
