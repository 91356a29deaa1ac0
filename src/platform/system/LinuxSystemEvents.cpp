/*
 * Turns clock changes, coming sleep and the end of the session into signals, and holds logind's
 * inhibitor locks. A lock is a file descriptor that counts as long as it is open, so assigning an
 * empty QDBusUnixFileDescriptor to its member releases it. The constructor starts the clock watch,
 * subscribes to logind and takes the sleep delay lock, which OnPrepareForSleep then gives up and
 * takes again around each sleep.
 */
#include "platform/system/LinuxSystemEvents.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {

const QString Login1Service = QStringLiteral("org.freedesktop.login1");
const QString Login1Path = QStringLiteral("/org/freedesktop/login1");
const QString Login1Manager = QStringLiteral("org.freedesktop.login1.Manager");
const QString Sleep = QStringLiteral("sleep");

} // namespace

QString LinuxSystemEvents::AlarmsReason() { return QStringLiteral("You have alarms that are set"); }
QString LinuxSystemEvents::SavingReason() { return QStringLiteral("Saving the alarm table"); }
QString LinuxSystemEvents::UnsavedReason() { return QStringLiteral("Saving the alarms and settings"); }

LinuxSystemEvents::LinuxSystemEvents(QDBusConnection bus, QObject* parent) : SystemEvents(parent), bus_(std::move(bus))
{
    timerFd_ = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    // Whichever of the two calls fails, its errno is still in place for the message in
    // ClockWatchLost.
    if (timerFd_ < 0 || !ArmClockWatch()) {
        ClockWatchLost();
    } else {
        clockNotifier_ = new QSocketNotifier(timerFd_, QSocketNotifier::Read, this);
        connect(clockNotifier_, &QSocketNotifier::activated, this, &LinuxSystemEvents::ClockWatchFired);
    }

    bus_.connect(Login1Service, Login1Path, Login1Manager, QStringLiteral("PrepareForSleep"), this,
                 SLOT(OnPrepareForSleep(bool)));
    bus_.connect(Login1Service, Login1Path, Login1Manager, QStringLiteral("PrepareForShutdown"), this,
                 SLOT(OnPrepareForShutdown(bool)));
    // Taken after subscribing, so that a sleep held up by this lock is also announced to
    // OnPrepareForSleep.
    delayLock_ = Inhibit(Sleep, SavingReason(), QStringLiteral("delay"));

#ifndef QT_NO_SESSIONMANAGER
    // Without a GUI application the cast gives null and the session manager is left out.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // The session manager waits for this handler: the program ends once it has returned.
        connect(app, &QGuiApplication::commitDataRequest, this,
                [this] { QTimer::singleShot(0, this, &SystemEvents::SessionEnding); });
    }
#endif
}

LinuxSystemEvents::~LinuxSystemEvents()
{
    if (timerFd_ >= 0)
        ::close(timerFd_);
}

bool LinuxSystemEvents::ArmClockWatch()
{
    // A timer that never expires: the kernel cancels it when the clock is set.
    itimerspec never = {};
    // Cancelling on a set clock works only for an absolute timer on the real-time clock, hence
    // TFD_TIMER_ABSTIME here and CLOCK_REALTIME at creation.
    never.it_value.tv_sec = std::numeric_limits<time_t>::max();
    return ::timerfd_settime(timerFd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &never, nullptr) == 0;
}

void LinuxSystemEvents::ClockWatchLost()
{
    // Said once, where the session's log keeps it: from now on nobody learns of a set clock.
    qWarning("Veltrane cannot watch the computer's clock (%s): a clock set by someone else will not start "
             "an internet synchronisation",
             std::strerror(errno));
    // The notifier must stop before the descriptor it watches is closed. It is still null when the
    // constructor reports the failure.
    if (clockNotifier_)
        clockNotifier_->setEnabled(false);
    if (timerFd_ >= 0)
        ::close(timerFd_);
    timerFd_ = -1;
}

void LinuxSystemEvents::ClockWatchFired()
{
    std::uint64_t expirations = 0;
    // A set clock shows up as a read that fails with ECANCELED; any other result is ignored.
    if (::read(timerFd_, &expirations, sizeof expirations) >= 0 || errno != ECANCELED)
        return;
    // Armed before the signal goes out, so the watch is already back while the slots run. The
    // signal is sent even if arming fails, since this change did happen.
    if (!ArmClockWatch())
        ClockWatchLost();
    emit ClockChanged();
}

void LinuxSystemEvents::OnPrepareForSleep(bool start)
{
    if (!start) { // awake again: be ready for the next sleep
        delayLock_ = Inhibit(Sleep, SavingReason(), QStringLiteral("delay"));
        return;
    }
    // Directly connected slots finish their work inside this emit, while the lock still delays the
    // sleep; releasing it first would let the computer sleep in the middle of a save.
    emit SleepComing();
    delayLock_ = QDBusUnixFileDescriptor(); // done: the computer may sleep
}

void LinuxSystemEvents::OnPrepareForShutdown(bool start)
{
    // False means that the shutdown was called off, which needs no answer.
    if (start)
        emit SessionEnding();
}

void LinuxSystemEvents::KeepAwakeForAlarms(bool alarmsSet)
{
    // The lock itself is the state here: after a refusal it stays invalid, so the next call with
    // true asks logind again.
    if (alarmsSet == blockLock_.isValid())
        return;
    blockLock_ = alarmsSet ? Inhibit(Sleep, AlarmsReason(), QStringLiteral("block")) : QDBusUnixFileDescriptor();
}

void LinuxSystemEvents::HoldShutdownForSaving(bool unsaved)
{
    if (unsaved == holdingForSaving_) // asked once: a logind that refused is not asked again and again
        return;
    holdingForSaving_ = unsaved;
    shutdownLock_ = unsaved ? Inhibit(QStringLiteral("shutdown"), UnsavedReason(), QStringLiteral("delay"))
                            : QDBusUnixFileDescriptor();
}

// Gives an invalid descriptor when the bus is not connected, logind refuses or no answer comes
// within 2 seconds; callers carry on without the lock.
QDBusUnixFileDescriptor LinuxSystemEvents::Inhibit(const QString& what, const QString& why, const QString& mode)
{
    if (!bus_.isConnected())
        return {};
    QDBusMessage call =
        QDBusMessage::createMethodCall(Login1Service, Login1Path, Login1Manager, QStringLiteral("Inhibit"));
    call << what << QStringLiteral("Veltrane") << why << mode;
    // Blocking without running other events: the callers are in the middle of a handler.
    const QDBusReply<QDBusUnixFileDescriptor> reply = bus_.call(call, QDBus::Block, 2000);
    return reply.isValid() ? reply.value() : QDBusUnixFileDescriptor();
}
