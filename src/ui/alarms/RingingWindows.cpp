#include "ui/alarms/RingingWindows.h"

#include "alarms/RecordedWindows.h"
#include "core/ClockTime.h"
#include "logbook/LogbookWriter.h"
#include "platform/dialogs/MessageBoxes.h"
#include "platform/settings/SettingsStore.h"
#include "platform/system/OverdueCommand.h"
#include "program/ProgramState.h"
#include "ui/alarms/RingingNotices.h"
#include "ui/alarms/RingingPlaces.h"
#include "ui/alarms/frmAlarm.h"
#include "ui/widgets/WindowOps.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

// Pauses shorter than this in typing a location are not recorded apart.
constexpr int LocationPauseMs = 500;

QString DamagedRecordNotice(const RingingRead& read)
{
    QString text =
        QStringLiteral("Notice - The record of the alarms waiting for an answer could not be read:\r") + read.damage;
    if (!read.keptAs.isEmpty())
        text += QStringLiteral("\rIt is kept as %1.").arg(QDir::toNativeSeparators(read.keptAs));
    const qsizetype found = read.alarms.size();
    return text +
        (found == 0       ? QStringLiteral("\rNothing of it could be read.")
             : found == 1 ? QStringLiteral("\rThe one alarm that could be read of it is open again.")
                          : QStringLiteral("\rThe %1 alarms that could be read of it are open again.").arg(found));
}

} // namespace

QString RingingNotRecordedNotice(const QString& reason)
{
    return QStringLiteral("Notice - The alarms waiting for an answer cannot be recorded:\r") + reason +
        QStringLiteral("\rIf Veltrane ends while they wait, they are not open again at its next start.");
}

QString RingingNotRecordedStatus() { return QStringLiteral("Ringing not recorded"); }

QString RingingNotRecordedTip(const QString& reason)
{
    return QStringLiteral("The alarms waiting for an answer could not be recorded: ") + reason +
        QStringLiteral(". If Veltrane ends while they wait, they are not open again at the next start.");
}

RingingWindows::RingingWindows(const Platform& platform, ProgramState& state, LogbookWriter& writer,
                               QWidget& mainWindow)
    : QObject(&mainWindow), platform_(platform), state_(state), writer_(writer), mainWindow_(mainWindow),
      locationEdits_(new QTimer(this)), notices_(new RingingNotices(platform.notifications, this))
{
    locationEdits_->setSingleShot(true);
    locationEdits_->setInterval(LocationPauseMs);
    connect(locationEdits_, &QTimer::timeout, this, &RingingWindows::RingingChanged);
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
    const RingingRead read = platform_.ringing.ReadAtStart();
    if (!read.damage.isEmpty())
        platform_.messages.Notice(DamagedRecordNotice(read));
    if (read.alarms.isEmpty())
        return;
    starting_ = true;
    // What the file holds now; a damaged record is no longer there.
    recorded_ = read.damage.isEmpty() ? read.alarms : QList<RingingAlarm>();
    // A run that could not read the settings knows none of the alarms: what it
    // does not understand waits for a run that does.
    const bool tableRead = platform_.store.Readable();
    QList<int> ringing;
    QList<int> checkingIn;
    QList<std::pair<int, RingingAlarm>> found;
    for (const RingingAlarm& was : read.alarms) {
        QList<int>& taken = was.checkIn ? checkingIn : ringing;
        const int n = AlarmOfRecorded(state_.alarms, was, taken);
        if (n == 0) {
            if (!tableRead)
                kept_.append(was);
            continue;
        }
        taken.append(n);
        found.append({n, was});
    }
    if (!ringing.isEmpty())
        emit SelectionToShow();
    for (const auto& [n, was] : std::as_const(found)) {
        if (was.checkIn)
            RestoreCheckIn(n, was);
        else
            RestoreRinging(n, was);
    }
    if (!ringing.isEmpty()) {
        Rang();
    } else {
        emit AlarmListChanged();
        RingingChanged();
    }
    // One whose time to escalate passed while the program was not running escalates now.
    EscalateOverdue();
    starting_ = false;
}

void RingingWindows::RestoreRinging(int n, const RingingAlarm& was)
{
    const QString still = QStringLiteral(" (still unanswered when Veltrane stopped)");
    frmAlarm* window = OpenRingingWindow(n);
    // The escalation counts from the first ring, however often the desk was restarted since.
    if (was.since.isValid())
        window->RingingSince = was.since;
    window->ShowMissed(QStringLiteral("Expired on ") + state_.alarms.Alarm(n).Expire + still);
    window->SetLocation(was.location);
    // Overdue already: its entry and the site's command are not repeated.
    if (was.overdueSince.isValid())
        window->ShowOverdue(was.overdueSince);
    Expire(n, still);
}

void RingingWindows::RestoreCheckIn(int n, const RingingAlarm& was)
{
    // The check-in was not answered: the alarm goes on watching, at the expiry
    // it had when the check-in began.
    AlarmRecord& a = state_.alarms.Alarm(n);
    if (TimeOfDay(was.expire)) {
        a.AlarmSet = true;
        a.Expire = was.expire;
    }
    frmAlarm* window = OpenAlarmWindow(n, true); // opened by no one now: it takes no keyboard
    window->CheckInExpire = was.expire;
    window->SetLocation(was.location);
}

void RingingWindows::RecordNow()
{
    locationEdits_->stop();
    RingingChanged();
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
    window.ShowOverdue(since);
    RingingChanged(); // overdue from now on, across a restart too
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
    QList<RingingAlarm> windows;
    const QList<frmAlarm*> ringing = Unanswered();
    for (const frmAlarm* window : ringing) {
        const std::optional<int> n = window->RingingFor();
        if (!n)
            continue;
        const AlarmRecord& a = state_.alarms.Alarm(*n);
        windows.append(
            {*n, a.Message, a.Expire, a.Id, window->RingingSince, window->OverdueSince(), window->Location(), false});
    }
    for (const frmAlarm* window : OpenCheckIns()) {
        const AlarmRecord& a = state_.alarms.Alarm(window->ExpirePtr);
        windows.append({window->ExpirePtr, a.Message, window->CheckInExpire, a.Id, QDateTime(), QDateTime(),
                        window->Location(), true});
    }
    windows += kept_;
    if (windows != recorded_) {
        if (platform_.ringing.Write(windows))
            recorded_ = windows;
        else if (!std::exchange(recordFailureTold_, true))
            emit RecordFailed(platform_.ringing.WriteFailure(), starting_);
    }
    for (frmAlarm* window : ringing)
        window->ShowRingingCount(static_cast<int>(ringing.size()));
    emit RingingCountChanged(static_cast<int>(ringing.size()));
}

QList<frmAlarm*> RingingWindows::OpenCheckIns() const
{
    QList<frmAlarm*> windows;
    for (const QPointer<frmAlarm>& window : opened_)
        if (window && window->CheckIn && !window->IsAnswered() && window->ExpirePtr >= 1 &&
            window->ExpirePtr <= state_.alarms.AlarmCount)
            windows.append(window);
    return windows;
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
    connect(window, &frmAlarm::LocationEdited, locationEdits_, qOverload<>(&QTimer::start));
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
    frmAlarm* window = OpenAlarmWindow(n, true);
    window->CheckInExpire = state_.alarms.Alarm(n).Expire; // before the list shows the alarm not set
    window->activateWindow();
    RingingChanged();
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
    notices_->Announce(*window);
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
