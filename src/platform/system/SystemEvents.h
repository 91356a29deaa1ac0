#pragma once

#include <QObject>

// What the desktop tells the program about the computer: its clock was set,
// it is about to sleep, the session ends. The program in turn says whether
// alarms are set, so that the computer is kept awake for them, and whether
// anything is unsaved, so that a shutdown waits for it.
class SystemEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Holds or releases the lock that keeps the computer from sleeping.
    virtual void KeepAwakeForAlarms(bool alarmsSet) = 0;
    // While alarms or settings wait to be saved, a shutdown waits for the
    // program's orderly end (SessionEnding), which saves them.
    virtual void HoldShutdownForSaving(bool unsaved) = 0;

signals:
    void ClockChanged();
    // The computer goes to sleep when the handlers return.
    void SleepComing();
    // Log-off or shutdown: the program ends without asking.
    void SessionEnding();
};
