/*
 * Sets the system clock through clock_settime if directFirst_ is on, and through timedated on
 * D-Bus if it is off or the process lacks the privilege. True means that one of the two accepted
 * the time.
 */
#include "platform/SystemClockSetter.h"

#include <QDBusInterface>
#include <QDBusReply>

#include <cerrno>
#include <ctime>

SystemClockSetter::SystemClockSetter(QDBusConnection bus, bool directFirst)
    : bus_(std::move(bus)), directFirst_(directFirst)
{
}

bool SystemClockSetter::SetTime(const QDateTime& moment)
{
    if (!moment.isValid())
        return false;
    // An instant 1500 ms after the epoch gives 1500000 here, split below into 1 s and 500000000
    // ns.
    const qint64 usec = moment.toMSecsSinceEpoch() * 1000;
    if (directFirst_) {
        const timespec ts{time_t(usec / 1000000), long(usec % 1000000) * 1000};
        if (clock_settime(CLOCK_REALTIME, &ts) == 0)
            return true;
        // Only a lack of permission leads on to the bus; other errors end the attempt.
        if (errno != EPERM)
            return false;
    }
    QDBusInterface timedate(QStringLiteral("org.freedesktop.timedate1"), QStringLiteral("/org/freedesktop/timedate1"),
                            QStringLiteral("org.freedesktop.timedate1"), bus_);
    if (!timedate.isValid())
        return false;
    // Absolute time in microseconds since the epoch; interactive, so polkit may ask.
    const QDBusReply<void> reply = timedate.call(QStringLiteral("SetTime"), usec, false, true);
    return reply.isValid();
}
