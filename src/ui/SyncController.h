#pragma once

#include "program/Platform.h"

#include <QDateTime>
#include <QObject>

#include <optional>

// The colours of cmdSync: the last attempt achieved, or not.
inline constexpr int SyncGreen = 12648384;
inline constexpr int SyncRed = 255;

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

    // 0 paints cmdSync, 1 starts an attempt when one is due, 2 starts one now.
    void CheckSync(int mode);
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
    // Where the displayed clock will be when an automatic attempt may come
    // again, an hour after the last request; nothing once that hour is over.
    std::optional<QDateTime> NextAllowedAttempt(const QDateTime& now) const;
    // Moves LastSync so that the next attempt keeps that hour.
    void KeepAnHourApart(const QDateTime& now);

    const Platform& platform_;
    ProgramState& state_;
    QPushButton& cmdSync_;
    QWidget& mainWindow_;
    frmAutoSync* autoSync_ = nullptr; // created for the first attempt
    frmMessage* syncMessage_ = nullptr;
    std::optional<qint64> lastRequestMs_; // steady clock at the last attempt's start
};
