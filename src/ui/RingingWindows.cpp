/*
 * Opens a window for each alarm that rings, lays the ringing windows out in a grid and alternates
 * the main window's look while they ring. An alarm that is due or was missed gets its window
 * first, then its Ringing flag and logbook entry, and Rang refreshes the views after the whole
 * batch. opened_ holds the windows in opening order, AlarmWindows the latest one for each alarm
 * number, and missed_ those that rang late. They are guarded pointers that turn null when a window
 * is destroyed. A window counts as ringing while RingingFor has a value.
 */
#include "ui/RingingWindows.h"

#include "logbook/LogbookWriter.h"
#include "program/ProgramState.h"
#include "ui/frmAlarm.h"

#include <QEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <utility>

RingingWindows::RingingWindows(const Platform& platform, ProgramState& state, LogbookWriter& writer,
                               QWidget& mainWindow)
    : QObject(&mainWindow), platform_(platform), state_(state), writer_(writer), mainWindow_(mainWindow)
{
}

void RingingWindows::RingDue(const QList<int>& numbers)
{
    for (int n : numbers) {
        ShowAlarm(n);
        Expire(n, QString());
    }
    Rang();
}

void RingingWindows::RingMissed(const QList<MissedAlarm>& missed, const QDateTime& shown, MissedWhile cause)
{
    if (missed.isEmpty())
        return;
    // Up to 30 at once: the editor and the list are drawn once for all of them, not for each window.
    emit SelectionToShow();
    for (const MissedAlarm& m : missed) {
        frmAlarm* window = OpenRingingWindow(m.n);
        // The window explains the lateness to the operator; the logbook entry below carries its
        // own text about it.
        window->ShowMissed(MissedExpiryText(m, shown, cause));
        missed_.append(window);
        Expire(m.n, MissedLogText(m, shown, cause));
    }
    Rang();
}

void RingingWindows::Expire(int n, const QString& logTail)
{
    AlarmRecord& a = state_.alarms.Alarm(n);
    a.Ringing = true;
    writer_.WriteLogEntry(QStringLiteral("EA"), a.Safety, QStringLiteral("Alarm Expired for "), a.Message, logTail);
}

void RingingWindows::Rang()
{
    ArrangeAlarmWindows();
    emit AlarmListChanged();
    emit LogbookChanged();
}

// Closed windows may still be in the list as null pointers, so they are passed over here and not
// only in ArrangeAlarmWindows.
int RingingWindows::MissedCount() const
{
    // An answered window has cleared its tag.
    return static_cast<int>(std::count_if(missed_.begin(), missed_.end(), [](const QPointer<frmAlarm>& window) {
        return window && window->RingingFor();
    }));
}

frmAlarm* RingingWindows::OpenAlarmWindow(int n, bool checkIn)
{
    // The main window is the parent and deletes any window still open when it goes.
    auto* window = new frmAlarm(platform_, state_, writer_, &mainWindow_);
    connect(window, &frmAlarm::ExpiryToCalculate, this, &RingingWindows::ExpiryToCalculate);
    connect(window, &frmAlarm::DeleteRequested, this, &RingingWindows::DeleteRequested);
    connect(window, &frmAlarm::AlarmListChanged, this, &RingingWindows::AlarmListChanged);
    // An answered window leaves a gap, so the others move up, and the flashing stops if it was the
    // last.
    connect(window, &frmAlarm::Answered, this, [this] {
        ArrangeAlarmWindows();
        emit LogbookChanged();
    });
    connect(window, &frmAlarm::FlashRequested, this, &RingingWindows::FlashWindow);
    window->ExpirePtr = n;
    window->CheckIn = checkIn;
    window->Form_Load();
    // Must come before windowHandle(), which is null until the native window exists.
    window->show();
    // Its frame is known only once the window manager has framed it: then the grid is laid again.
    window->windowHandle()->installEventFilter(this);
    opened_.append(window);
    return window;
}

void RingingWindows::OpenCheckIn(int n) { OpenAlarmWindow(n, true); }

// Null when that window is gone. A number outside 0 to MaxAlarms throws std::out_of_range.
frmAlarm* RingingWindows::AlarmWindow(int n) const { return AlarmWindows.at(n); }

void RingingWindows::ShowAlarm(int n)
{
    emit SelectionToShow();
    OpenRingingWindow(n);
    emit AlarmListChanged();
}

frmAlarm* RingingWindows::OpenRingingWindow(int n)
{
    frmAlarm* window = OpenAlarmWindow(n, false);
    // An earlier window for the same alarm is not closed: it loses this slot but stays in opened_.
    AlarmWindows[n] = window;
    window->TagRinging(n);
    return window;
}

void RingingWindows::ArrangeAlarmWindows()
{
    // Clearing out destroyed windows first is what allows the loop below to use each pointer
    // unchecked.
    opened_.removeAll(nullptr);
    missed_.removeAll(nullptr);
    const QScreen* screen = mainWindow_.screen();
    const QPoint origin = screen ? screen->availableGeometry().topLeft() : QPoint();
    int k = 0;
    for (const QPointer<frmAlarm>& opened : std::as_const(opened_)) {
        const std::optional<int> number = opened->RingingFor();
        if (!number)
            continue;
        k += 1;
        frmAlarm* window = *number >= 1 && *number <= MaxAlarms ? AlarmWindows[*number].data() : nullptr;
        if (!window)
            continue;
        // Two columns by three rows, filled row by row. The fourth window has c = 3, so it sits
        // one width right and one height down; the seventh has c = 0 and covers the first.
        const int c = (k - 1) % 6;
        const QSize size = OuterSize(*window);
        window->move(origin + QPoint((c % 2) * size.width(), (c / 2) * size.height()));
    }
    if (k == 0)
        SetFlash(false); // the last ringing window is answered: back to the normal look
}

QSize RingingWindows::OuterSize(const QWidget& window) const
{
    // A window not framed yet will get the frame the main window has.
    const QSize outer = window.frameGeometry().size();
    // Until the window manager adds a frame, the outer size equals the inner one.
    if (outer != window.size())
        return outer;
    // A main window of 800 by 600 with a frame of 816 by 639 adds 16 by 39.
    return outer + mainWindow_.frameGeometry().size() - mainWindow_.size();
}

bool RingingWindows::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
        // Only the first exposure matters. Left in place, the filter would lay out the grid again
        // each time the window was uncovered, undoing the operator's own moves. The cast above
        // holds because the filter is installed on window handles only.
        watched->removeEventFilter(this);
        ArrangeAlarmWindows();
    }
    return QObject::eventFilter(watched, event);
}

// Expects a number from 1 to MaxAlarms. After alarm 2 is deleted, the window of alarm 3 is bound
// and tagged as 2, and the window of alarm 2 is bound to 0, which is no alarm's number.
void RingingWindows::RebindAlarmWindows(int deleted)
{
    // Keep each window with its alarm as the later alarms move down one number.
    for (const QPointer<frmAlarm>& window : std::as_const(opened_)) {
        if (!window)
            continue;
        const int n = window->ExpirePtr;
        const bool tagged = window->RingingFor().has_value();
        if (n == deleted) {
            window->Rebind(0);
        } else if (n > deleted) {
            window->Rebind(n - 1);
            if (tagged)
                window->TagRinging(n - 1);
        }
    }
    // Goes upwards so that each slot is read before it is overwritten. The last slot has no
    // successor and is cleared.
    for (int n = deleted; n < MaxAlarms; ++n)
        AlarmWindows[n] = AlarmWindows[n + 1];
    AlarmWindows[MaxAlarms] = nullptr;
}

void RingingWindows::FlashWindow()
{
    // Several ringing windows tick together: one change a beat, or two windows
    // would undo each other's.
    if (lastFlash_.isValid() && lastFlash_.elapsed() < 1000)
        return;
    lastFlash_.start();
    SetFlash(!flashOn_);
}

// Signals even when the look stays the same, as when the grid is laid with nothing ringing, so
// receivers must accept repeats.
void RingingWindows::SetFlash(bool on)
{
    flashOn_ = on;
    emit FlashChanged(on);
}
