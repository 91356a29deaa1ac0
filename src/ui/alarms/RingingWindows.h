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
#include <QString>

#include <array>

class LogbookWriter;
class QTimer;
class QWidget;
class RingingNotices;
class frmAlarm;
struct ProgramState;

// The ringing windows of the alarms the minute says are due or were missed:
// their places on the screen, keeping each with its alarm when an earlier alarm
// is deleted, and the flashing of the main window while they ring. What waits
// for an answer (ringing and check-in windows, with their location text and
// how long they ring or are overdue) is recorded as it changes, and is open
// again, as it was, at the next start.
// The start-up notice, the status text and its tip when the windows waiting
// for an answer cannot be recorded, with the reason.
QString RingingNotRecordedNotice(const QString& reason);
QString RingingNotRecordedStatus();
QString RingingNotRecordedTip(const QString& reason);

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
    // At start-up, before the missed alarms: the windows that waited for an
    // answer when the program last stopped are open again, whatever stopped
    // it: ringing since their first ring, overdue as they were, a check-in's
    // alarm set again, each with its location text. A record that could not
    // be read is named. What no alarm of the table answers is dropped, unless
    // the settings could not be read: then it is kept for a run that can.
    void RingStillUnanswered();
    // The program ends: what is typed in a location box and not recorded yet is recorded now.
    void RecordNow();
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
    // The windows could not be recorded, the first time in this run; atStart: during start-up.
    void RecordFailed(const QString& reason, bool atStart);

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
    // The recorded windows of alarm n, open again as they were.
    void RestoreRinging(int n, const RingingAlarm& was);
    void RestoreCheckIn(int n, const RingingAlarm& was);
    // The check-in windows not answered yet.
    QList<frmAlarm*> OpenCheckIns() const;
    // After one or more alarms rang: the grid, the list, the logbook view.
    void Rang();
    // The window's alarm is overdue since since: its window says so, the "EA"
    // entry records it, and EscalateCommand, if named, is started; its end is
    // another "EA" entry.
    void Escalate(frmAlarm& window, const AlarmRecord& alarm, const QDateTime& since, const QDateTime& now);
    void WriteOverdueEntry(const QString& message, const QString& tail);
    void FlashWindow();
    void SetFlash(bool on);
    // What waits for an answer has changed: it is recorded, and the count told.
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
    QList<RingingAlarm> recorded_; // as the record holds it
    // What the record held that no alarm of this run's table answers, kept
    // for the next run because the settings could not be read.
    QList<RingingAlarm> kept_;
    QTimer* locationEdits_ = nullptr; // typing in a location box is recorded once it pauses
    bool starting_ = false;
    bool recordFailureTold_ = false;
    bool flashOn_ = false;
    QElapsedTimer lastFlash_;
    RingingNotices* notices_ = nullptr;
};
