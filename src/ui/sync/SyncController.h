#pragma once

#include "platform/dialogs/MessageBoxes.h"
#include "program/Platform.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <optional>

// What a look at the synchronisation schedule does.
enum class SyncCheckMode {
    ShowButton,   // the "Clock Sync" button is to show the last attempt's outcome and the next due time
    StartWhenDue, // starts an automatic attempt when the interval has passed
    StartNow,     // starts an attempt for the operator
};

// What the main window's "Clock Sync" button shows.
struct SyncButtonLook {
    bool achieved = true; // the last synchronisation was achieved: green, else red
    QString tip;          // "Next Sync: " and the due time
};

class QWidget;
class frmAutoSync;
class frmMessage;
struct ProgramState;

// The synchronisation schedule of the main window: what its "Clock Sync"
// button is to show, the due attempts, the dial-up question and the sync window.
class SyncController final : public QObject {
    Q_OBJECT
public:
    // The windows belong to mainWindow.
    SyncController(const Platform& platform, ProgramState& state, QWidget& mainWindow);

    void CheckSync(SyncCheckMode mode);
    // One attempt at a time; automatic for the schedule and a change of the
    // computer clock, not for the operator. An automatic one keeps the hour
    // between requests (MinutesBetweenRequests).
    void StartSync(bool automatic);
    // Moves LastSync so that the next attempt comes minutes - 60 minutes
    // before the usual interval from now.
    void PostponeSync(int minutes);
    bool DialUpActive() const;

signals:
    // The "Clock Sync" button is to show this; the UTC clock follows its colour.
    void ButtonChanged(const SyncButtonLook& look);
    // The internet clock's offset has changed: the clocks are to be drawn again.
    void OffsetChanged();

private:
    // The dial-up question's answer: No postpones an automatic attempt.
    void DialUpAnswered(MessageAnswer answer, bool automatic);
    // Shows the sync window and sends its request.
    void StartAttempt(bool automatic);
    frmMessage& MessageWindow();
    // Where the displayed clock will be when an automatic attempt may come
    // again, an hour after the last request; nothing once that hour is over.
    std::optional<QDateTime> NextAllowedAttempt(const QDateTime& now) const;
    // Moves LastSync so that the next attempt keeps that hour.
    void KeepAnHourApart(const QDateTime& now);
    // Within that hour an automatic attempt waits: it is due when the hour is over. True then.
    bool WaitForTheHour();

    const Platform& platform_;
    ProgramState& state_;
    QWidget& mainWindow_;
    SyncButtonLook look_;             // what the button was told last
    frmAutoSync* autoSync_ = nullptr; // created for the first attempt
    frmMessage* syncMessage_ = nullptr;
    std::optional<qint64> lastRequestMs_; // steady clock at the last attempt's start
};
