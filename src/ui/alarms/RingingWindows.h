#pragma once

#include "alarms/AlarmTable.h"
#include "alarms/MissedAlarms.h"
#include "platform/files/RingingRecord.h"
#include "program/Platform.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>

#include <array>

class LogbookWriter;
class QWidget;
class frmAlarm;
struct ProgramState;

// The ringing windows of the alarms the minute says are due or were missed:
// their places on the screen, keeping each with its alarm when an earlier alarm
// is deleted, and the flashing of the main window while they ring.
class RingingWindows final : public QObject {
    Q_OBJECT
public:
    // The windows belong to mainWindow and open on its screen.
    RingingWindows(const Platform& platform, ProgramState& state, LogbookWriter& writer, QWidget& mainWindow);

    // These alarms' minute has come: each rings in a window of its own.
    void RingDue(const QList<int>& numbers);
    // These alarms' minute went by unseen: they ring late, saying when they
    // were due; shown is the displayed minute now.
    void RingMissed(const QList<MissedAlarm>& missed, const QDateTime& shown, MissedWhile cause);
    // The ringing window of alarm n, whose minute has come.
    void ShowAlarm(int n);
    // The silent window of a safety check-in for alarm n; one a window for
    // alarm n has open already comes forward instead.
    void OpenCheckIn(int n);
    // At start-up, before the missed alarms: the alarms that were ringing
    // unanswered when the program last stopped ring again, whatever stopped it.
    void RingStillUnanswered();
    // Each minute: a safety alarm ringing unanswered for EscalateMinutes
    // escalates, once (see Escalate).
    void EscalateOverdue();
    // The oldest unanswered ringing window takes the keyboard; asked again,
    // the one after the window that has it.
    void ActivateNextRinging();
    void ArrangeAlarmWindows();
    // Alarm n is gone; the alarms after it have moved down one number.
    void RebindAlarmWindows(int deleted);

    // The window most recently opened for alarm n by the expiry check.
    frmAlarm* AlarmWindow(int n) const;
    // The ringing windows of missed alarms not answered yet.
    int MissedCount() const;
    // The ringing windows not answered yet, in the order they opened.
    QList<frmAlarm*> Unanswered() const;

signals:
    // The alarm panel's editor is to show the selected alarm again.
    void SelectionToShow();
    // What the windows' answers ask of the alarm panel (see frmAlarm).
    void ExpiryToCalculate(const QString& interval, int alarm);
    void DeleteRequested(int alarm);
    void AlarmListChanged();
    // New entries in today's logbook: the logbook panel reads its day again.
    void LogbookChanged();
    // The main window's flashing look, on or off.
    void FlashChanged(bool on);
    // How many alarms ring unanswered, after every change.
    void RingingCountChanged(int count);
    // EscalateCommand did not start or did not end well: status says so in a few
    // words, detail with the program and the alarm. It stands until GatewaySucceeded.
    void GatewayFailed(const QString& status, const QString& detail);
    // EscalateCommand ended with status 0.
    void GatewaySucceeded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The size of a ringing window with its title bar and borders.
    QSize OuterSize(const QWidget& window) const;
    frmAlarm* OpenAlarmWindow(int n, bool checkIn);
    // The ringing window of alarm n, tagged, without drawing the editor and the list again.
    frmAlarm* OpenRingingWindow(int n);
    // Alarm n has rung: Ringing, and the "EA" entry with this trailing text.
    void Expire(int n, const QString& logTail);
    // After one or more alarms rang: the grid, the list, the logbook view.
    void Rang();
    // The window's alarm is overdue since since: its window says so, the "EA"
    // entry records it, and EscalateCommand, if named, is started; its end is
    // another "EA" entry.
    void Escalate(frmAlarm& window, const AlarmRecord& alarm, const QDateTime& since, const QDateTime& now);
    void WriteOverdueEntry(const QString& message, const QString& tail);
    void FlashWindow();
    void SetFlash(bool on);
    // The unanswered set has changed: it is recorded, and the count told.
    void RingingChanged();

    const Platform& platform_;
    ProgramState& state_;
    LogbookWriter& writer_;
    QWidget& mainWindow_;
    // The ringing window most recently opened for each alarm, by number (0 unused).
    std::array<QPointer<frmAlarm>, MaxAlarms + 1> AlarmWindows{};
    // Every ringing and check-in window, in the order they opened.
    QList<QPointer<frmAlarm>> opened_;
    // The windows of alarms that rang late.
    QList<QPointer<frmAlarm>> missed_;
    QList<RingingAlarm> recorded_;
    bool flashOn_ = false;
    QElapsedTimer lastFlash_;
};
