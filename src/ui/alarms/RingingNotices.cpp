/*
 * Keeps one notification for each ringing alarm window, from Announce until the window is answered
 * or destroyed. The map from notice to window links both ways: heading changes update the notice,
 * and WindowWanted brings the window forward.
 */
#include "ui/alarms/RingingNotices.h"

#include "ui/alarms/frmAlarm.h"

RingingNotices::RingingNotices(Notifications& notifications, QObject* parent)
    : QObject(parent), notifications_(notifications)
{
    connect(&notifications_, &Notifications::WindowWanted, this, &RingingNotices::BringWindow);
}

void RingingNotices::Announce(frmAlarm& window)
{
    const Notifications::Notice notice = notifications_.Show(window.Heading(), window.Message());
    windows_.insert(notice, &window);
    connect(&window, &frmAlarm::HeadingChanged, this, [this, notice] {
        if (const frmAlarm* ringing = windows_.value(notice))
            notifications_.Update(notice, ringing->Heading(), ringing->Message());
    });
    connect(&window, &frmAlarm::Answered, this, [this, notice] { Withdraw(notice); });
    connect(&window, &QObject::destroyed, this, [this, notice] { Withdraw(notice); });
}

// Answered and destroyed may both arrive for one window; only the first finds the entry, so the
// notice is withdrawn once.
void RingingNotices::Withdraw(Notifications::Notice notice)
{
    if (windows_.remove(notice))
        notifications_.Withdraw(notice);
}

void RingingNotices::BringWindow(Notifications::Notice notice)
{
    frmAlarm* window = windows_.value(notice);
    if (!window)
        return;
    // Clears only the minimized state, so a maximized window stays maximized.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}
