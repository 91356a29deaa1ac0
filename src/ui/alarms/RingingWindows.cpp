#include "ui/alarms/RingingWindows.h"

#include "core/ClockTime.h"
#include "logbook/LogbookWriter.h"
#include "platform/system/OverdueCommand.h"
#include "program/ProgramState.h"
#include "ui/alarms/RingingPlaces.h"
#include "ui/alarms/frmAlarm.h"
#include "ui/widgets/WindowOps.h"

#include <QApplication>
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
    RingingChanged();
    AskForAttention(&mainWindow_);
}

void RingingWindows::RingStillUnanswered()
{
    const QList<RingingAlarm> ringing = platform_.ringing.Read();
    QList<int> numbers;
    for (const RingingAlarm& was : ringing) {
        // The number first; the table saved at the end may have moved the alarm.
        const auto same = [&](int n) {
            const AlarmRecord& a = state_.alarms.Alarm(n);
            return a.Message == was.message && (n == was.number || a.Expire == was.expire);
        };
        int n = was.number >= 1 && was.number <= state_.alarms.AlarmCount && same(was.number) ? was.number : 0;
        for (int m = 1; n == 0 && m <= state_.alarms.AlarmCount; ++m)
            if (same(m) && !numbers.contains(m))
                n = m;
        if (n > 0 && !numbers.contains(n))
            numbers.append(n);
    }
    if (numbers.isEmpty()) {
        if (!ringing.isEmpty())
            platform_.ringing.Write({}); // what it named is gone
        return;
    }
    emit SelectionToShow();
    const QString still = QStringLiteral(" (still unanswered when Veltrane stopped)");
    for (int n : std::as_const(numbers)) {
        frmAlarm* window = OpenRingingWindow(n);
        window->ShowMissed(QStringLiteral("Expired on ") + state_.alarms.Alarm(n).Expire + still);
        Expire(n, still);
    }
    Rang();
}

void RingingWindows::EscalateOverdue()
{
    const int limit = state_.settings.EscalateMinutes;
    const std::optional<QDateTime> now = ClockNow(platform_.clock, state_.settings.InetMinOffset);
    if (limit <= 0 || !now)
        return;
    const QList<frmAlarm*> windows = Unanswered();
    for (frmAlarm* window : windows) {
        const std::optional<int> number = window->RingingFor();
        if (!number || window->Overdue() || !window->RingingSince.isValid() || !state_.alarms.Alarm(*number).Safety)
            continue;
        const QDateTime since = window->RingingSince.addSecs(60LL * limit);
        if (*now >= since)
            Escalate(*window, state_.alarms.Alarm(*number), since, *now);
    }
}

void RingingWindows::Escalate(frmAlarm& window, const AlarmRecord& a, const QDateTime& since, const QDateTime& now)
{
    const QString sinceText = since.toString(QStringLiteral("hh:mm"));
    window.ShowOverdue(sinceText);
    const QString message = a.Message;
    const QString tail = QStringLiteral(", overdue since ") + sinceText;
    const QString program = state_.settings.EscalateCommand.trimmed();
    if (program.isEmpty()) {
        WriteOverdueEntry(message, tail);
        return;
    }
    // The entry waits for the program's start, so that a failure to start is in it;
    // the program's end is an entry of its own. A failure shows on the desk too.
    const qint64 minutes = window.RingingSince.secsTo(now) / 60;
    const QString about =
        QStringLiteral("EscalateCommand %1, for \"%2\" overdue since %3, ").arg(program, message, sinceText);
    StartOverdueCommand(
        program, {message, a.Expire, QString::number(minutes)}, this,
        [this, message, tail, program, about](const QString& problem) {
            if (problem.isEmpty()) {
                WriteOverdueEntry(message, tail);
                return;
            }
            WriteOverdueEntry(message,
                              tail + QStringLiteral(", EscalateCommand %1 did not start: %2").arg(program, problem));
            emit GatewayFailed(QStringLiteral("Overdue gateway did not start"),
                               about + QStringLiteral("did not start: ") + problem);
        },
        [this, message, about](const OverdueCommandEnd& end) {
            WriteOverdueEntry(message, QStringLiteral(", overdue gateway ") + end.text);
            if (end.succeeded)
                emit GatewaySucceeded();
            else
                emit GatewayFailed(QStringLiteral("Overdue gateway ") + end.text, about + end.text);
        });
}

void RingingWindows::WriteOverdueEntry(const QString& message, const QString& tail)
{
    writer_.WriteLogEntry(QStringLiteral("EA"), 1, QStringLiteral("Alarm Expired for "), message, tail);
    emit LogbookChanged();
}

void RingingWindows::RingingChanged()
{
    QList<RingingAlarm> ringing;
    const QList<frmAlarm*> windows = Unanswered();
    for (const frmAlarm* window : windows) {
        if (const std::optional<int> number = window->RingingFor()) {
            const AlarmRecord& a = state_.alarms.Alarm(*number);
            ringing.append({*number, a.Message, a.Expire});
        }
    }
    if (ringing != recorded_) {
        recorded_ = ringing;
        platform_.ringing.Write(ringing);
    }
    for (frmAlarm* window : windows)
        window->ShowRingingCount(static_cast<int>(windows.size()));
    emit RingingCountChanged(static_cast<int>(windows.size()));
}

QList<frmAlarm*> RingingWindows::Unanswered() const
{
    QList<frmAlarm*> windows;
    for (const QPointer<frmAlarm>& window : opened_) {
        const std::optional<int> n = window ? window->RingingFor() : std::nullopt;
        if (n && *n >= 1 && *n <= state_.alarms.AlarmCount)
            windows.append(window);
    }
    return windows;
}

void RingingWindows::ActivateNextRinging()
{
    const QList<frmAlarm*> windows = Unanswered();
    if (windows.isEmpty())
        return;
    const qsizetype active = windows.indexOf(qobject_cast<frmAlarm*>(QApplication::activeWindow()));
    frmAlarm* next = windows.at(active < 0 ? 0 : (active + 1) % windows.size());
    next->setWindowState(next->windowState() & ~Qt::WindowMinimized);
    next->show();
    next->raise();
    next->activateWindow();
}

int RingingWindows::MissedCount() const
{
    // An answered window has cleared its tag.
    return static_cast<int>(std::count_if(missed_.begin(), missed_.end(), [](const QPointer<frmAlarm>& window) {
        return window && window->RingingFor();
    }));
}

frmAlarm* RingingWindows::OpenAlarmWindow(int n, bool checkIn)
{
    auto* window = new frmAlarm(platform_, state_, writer_, &mainWindow_);
    connect(window, &frmAlarm::ExpiryToCalculate, this, &RingingWindows::ExpiryToCalculate);
    connect(window, &frmAlarm::DeleteRequested, this, &RingingWindows::DeleteRequested);
    connect(window, &frmAlarm::AlarmListChanged, this, &RingingWindows::AlarmListChanged);
    connect(window, &frmAlarm::Answered, this, [this] {
        ArrangeAlarmWindows();
        emit LogbookChanged();
        RingingChanged();
    });
    connect(window, &frmAlarm::FlashRequested, this, &RingingWindows::FlashWindow);
    connect(window, &frmAlarm::NextRingingRequested, this, &RingingWindows::ActivateNextRinging);
    window->ExpirePtr = n;
    window->CheckIn = checkIn;
    window->Form_Load();
    window->show();
    // Its frame is known only once the window manager has framed it: then the grid is laid again.
    window->windowHandle()->installEventFilter(this);
    opened_.append(window);
    return window;
}

void RingingWindows::OpenCheckIn(int n)
{
    opened_.removeAll(nullptr);
    for (const QPointer<frmAlarm>& window : std::as_const(opened_)) {
        if (window->CheckIn && window->ExpirePtr == n && window->isVisible()) {
            window->raise();
            window->activateWindow();
            return;
        }
    }
    // Asked for by the operator, unlike a ringing window: it takes the keyboard.
    OpenAlarmWindow(n, true)->activateWindow();
}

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
    AlarmWindows[n] = window;
    window->TagRinging(n);
    // Counted in whole displayed minutes, as the alarms' times are.
    if (const std::optional<QDateTime> now = ClockNow(platform_.clock, state_.settings.InetMinOffset)) {
        const QTime t = now->time();
        window->RingingSince = QDateTime(now->date(), QTime(t.hour(), t.minute()));
    }
    return window;
}

void RingingWindows::ArrangeAlarmWindows()
{
    opened_.removeAll(nullptr);
    missed_.removeAll(nullptr);
    QList<frmAlarm*> windows;
    for (const QPointer<frmAlarm>& opened : std::as_const(opened_)) {
        const std::optional<int> number = opened->RingingFor();
        if (!number)
            continue;
        // An entry per tagged window keeps the grid's count, even one without its window.
        windows.append(*number >= 1 && *number <= MaxAlarms ? AlarmWindows[*number].data() : nullptr);
    }
    if (windows.isEmpty()) {
        SetFlash(false); // the last ringing window is answered: back to the normal look
        StopAskingForAttention(&mainWindow_);
        return;
    }
    // One cell for all: a long message makes a window taller.
    QSize cell;
    int frameHeight = 0;
    for (const frmAlarm* window : std::as_const(windows)) {
        if (window) {
            cell = cell.expandedTo(OuterSize(*window));
            frameHeight = std::max(frameHeight, OuterSize(*window).height() - window->height());
        }
    }
    const QScreen* screen = mainWindow_.screen();
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(), cell);
    // Each round of the grid one title bar further, so every window shows.
    const QList<QPoint> places = RingingPlaces(static_cast<int>(windows.size()), cell, area, std::max(frameHeight, 24));
    for (qsizetype k = 0; k < windows.size(); ++k)
        if (windows[k])
            windows[k]->move(places[k]);
}

QSize RingingWindows::OuterSize(const QWidget& window) const
{
    // A window not framed yet will get the frame the main window has.
    const QSize outer = window.frameGeometry().size();
    if (outer != window.size())
        return outer;
    return outer + mainWindow_.frameGeometry().size() - mainWindow_.size();
}

bool RingingWindows::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
        watched->removeEventFilter(this);
        ArrangeAlarmWindows();
    }
    return QObject::eventFilter(watched, event);
}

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
    for (int n = deleted; n < MaxAlarms; ++n)
        AlarmWindows[n] = AlarmWindows[n + 1];
    AlarmWindows[MaxAlarms] = nullptr;
    RingingChanged();
}

void RingingWindows::FlashWindow()
{
    // Several ringing windows tick together: one change a beat, or two windows
    // would undo each other's.
    if (lastFlash_.isValid() && lastFlash_.elapsed() < 1000)
        return;
    lastFlash_.start();
    SetFlash(!flashOn_);
    // The window manager is asked for attention until the last one is answered.
    AskForAttention(&mainWindow_);
}

void RingingWindows::SetFlash(bool on)
{
    flashOn_ = on;
    emit FlashChanged(on);
}
