#pragma once

#include "program/Platform.h"

#include <QObject>

// The colours of cmdSync: the last attempt achieved, or not.
inline constexpr int SyncGreen = 12648384;
inline constexpr int SyncRed = 255;

// What a look at the synchronisation schedule does.
enum class SyncCheckMode {
    ShowButton,   // paints cmdSync with the last attempt's outcome and the next due time
    StartWhenDue, // starts an automatic attempt when the interval has passed
    StartNow,     // starts an attempt for the operator
};

class QPushButton;
class QWidget;
class frmAutoSync;
class frmMessage;
struct ProgramState;

// The synchronisation schedule of the main window: its "Clock Sync" button,
// the due attempts, the dial-up question and the sync window.
class SyncController final : public QObject {
    Q_OBJECT
public:
    // The windows belong to mainWindow; cmdSync is its "Clock Sync" button.
    SyncController(const Platform& platform, ProgramState& state, QPushButton& cmdSync, QWidget& mainWindow);

    void CheckSync(SyncCheckMode mode);
    // One attempt at a time; automatic for the schedule and a change of the
    // computer clock, not for the operator.
    void StartSync(bool automatic);
    // Moves LastSync so that the next attempt comes minutes - 60 minutes
    // before the usual interval from now.
    void PostponeSync(int minutes);
    bool DialUpActive() const;

signals:
    // cmdSync has been painted: the UTC clock follows its colour.
    void SyncShown();
    // The internet clock's offset has changed: the clocks are to be drawn again.
    void OffsetChanged();

private:
    frmMessage& MessageWindow();

    const Platform& platform_;
    ProgramState& state_;
    QPushButton& cmdSync_;
    QWidget& mainWindow_;
    frmAutoSync* autoSync_ = nullptr; // created for the first attempt
    frmMessage* syncMessage_ = nullptr;
};
