#include "ui/widgets/WindowOps.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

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

void PlaceBeside(QWidget* window, const QWidget* other)
{
    const QScreen* screen = other->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QRect busy = other->frameGeometry();
    // A window not shown yet has no frame: it will get one like the other's.
    const QRect inner = other->geometry();
    const QMargins frame(inner.left() - busy.left(), inner.top() - busy.top(), busy.right() - inner.right(),
                         busy.bottom() - inner.bottom());
    window->adjustSize();
    const QSize size = window->size().grownBy(frame);
    const auto within = [&](int value, int low, int high) { return std::clamp(value, low, std::max(low, high)); };
    const int x = within(busy.left(), available.left(), available.right() + 1 - size.width());
    const int y = within(busy.top(), available.top(), available.bottom() + 1 - size.height());
    // A little apart: at a scaled desktop the frame may come out a pixel larger than reckoned.
    const int gap = 2;
    const QPoint places[] = {{x, busy.bottom() + 1 + gap},
                             {x, busy.top() - size.height() - gap},
                             {busy.right() + 1 + gap, y},
                             {busy.left() - size.width() - gap, y}};
    for (const QPoint place : places) {
        if (available.contains(QRect(place, size))) {
            window->move(place);
            return;
        }
    }
    window->move(x, within(busy.bottom() + 1, available.top(), available.bottom() + 1 - size.height()));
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

void AskForAttention(QWidget* window) { QApplication::alert(window, 0); }

void StopAskingForAttention(QWidget* window)
{
    // Qt takes the hint back by itself only when the window is activated; its
    // own slot for the end of a timed alert takes it back now.
    if (QWindow* handle = window->windowHandle())
        QMetaObject::invokeMethod(handle, "_q_clearAlert");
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
