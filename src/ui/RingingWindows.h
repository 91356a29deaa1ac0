#pragma once

#include "alarms/AlarmTable.h"
#include "alarms/MissedAlarms.h"
#include "program/Platform.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>

#include <array>
#include <optional>

class LogbookWriter;
class QWidget;
class frmAlarm;
struct ProgramState;

// The main window's expiry check and the ringing windows it opens: their places
// on the screen, keeping each with its alarm when an earlier alarm is deleted,
// and the flashing of the main window while they ring.
class RingingWindows final : public QObject {
    Q_OBJECT
public:
    // The windows belong to mainWindow and open on its screen.
    RingingWindows(const Platform& platform, ProgramState& state, LogbookWriter& writer, QWidget& mainWindow);

    // At start-up, with the displayed clock: the alarms whose minute passed
    // while the program was not running ring now, and the minute is recorded.
    void RingMissedSinceLastRun(const QDateTime& shown);
    // The duties of a new displayed minute: after a sleep or a stall, the alarms
    // of the minutes no tick saw ring first; then CheckAlarms, and the minute is recorded.
    void MinuteDuties(const QDateTime& shown);
    // Once a minute, with the displayed clock's hour and minute: every set alarm
    // of that minute rings, and the minute's housekeeping is asked for.
    void CheckAlarms(int hour, int minute);
    // The ringing window of alarm n, whose minute has come.
    void ShowAlarm(int n);
    // The silent window of a safety check-in for alarm n.
    void OpenCheckIn(int n);
    void ArrangeAlarmWindows();
    // Alarm n is gone; the alarms after it have moved down one number.
    void RebindAlarmWindows(int deleted);

    // The window most recently opened for alarm n by the expiry check.
    frmAlarm* AlarmWindow(int n) const;
    // The ringing windows of missed alarms not answered yet.
    int MissedCount() const;

signals:
    // The computer's date differs from the one the last check saw.
    void DayChanged();
    // A new minute has been examined: the synchronisation check follows, and
    // the quarter-hourly save when a quarter hour began since the last check.
    void MinuteExamined(bool quarterHour);
    // The check of a new minute is over: the caption shows the date.
    void CheckFinished();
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
    void RingMissed(const QList<MissedAlarm>& missed, const QDateTime& shown, MissedWhile cause);
    void DayCheck();
    void FlashWindow();
    void SetFlash(bool on);

    const Platform& platform_;
    ProgramState& state_;
    LogbookWriter& writer_;
    QWidget& mainWindow_;
    // What the check saw last: nothing yet at start.
    QDate lastDateSeen_;
    std::optional<int> lastMinute_;
    QDateTime lastShown_;            // the displayed minute of the last duties
    bool quarterHourUnseen_ = false; // a quarter hour was among the minutes a jump passed over
    // The ringing window most recently opened for each alarm, by number (0 unused).
    std::array<QPointer<frmAlarm>, MaxAlarms + 1> AlarmWindows{};
    // Every ringing and check-in window, in the order they opened.
    QList<QPointer<frmAlarm>> opened_;
    // The windows of alarms that rang late.
    QList<QPointer<frmAlarm>> missed_;
    bool flashOn_ = false;
    QElapsedTimer lastFlash_;
};
