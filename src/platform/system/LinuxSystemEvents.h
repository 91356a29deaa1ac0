#pragma once

#include "platform/system/SystemEvents.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>

class QSocketNotifier;

// The clock through a timerfd that the kernel cancels whenever the clock is
// set; sleep and shutdown through logind's inhibitor locks on the given
// (system) bus; the end of the session through the session manager.
class LinuxSystemEvents final : public SystemEvents {
    Q_OBJECT
public:
    explicit LinuxSystemEvents(QDBusConnection bus, QObject* parent = nullptr);
    ~LinuxSystemEvents() override;

    void KeepAwakeForAlarms(bool alarmsSet) override;
    void HoldShutdownForSaving(bool unsaved) override;

    // The inhibitor reasons, as logind lists them.
    static QString AlarmsReason();
    static QString SavingReason();
    static QString UnsavedReason();

private slots:
    void OnPrepareForSleep(bool start);
    void OnPrepareForShutdown(bool start);

private:
    bool ArmClockWatch();
    void ClockWatchLost();
    void ClockWatchFired();
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& why, const QString& mode);

    QDBusConnection bus_;
    int timerFd_ = -1;
    QSocketNotifier* clockNotifier_ = nullptr;
    QDBusUnixFileDescriptor delayLock_;
    QDBusUnixFileDescriptor blockLock_;
    QDBusUnixFileDescriptor shutdownLock_;
    bool holdingForSaving_ = false;
};
