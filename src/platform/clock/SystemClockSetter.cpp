/*
 * Sets the system clock or returns a sentence saying why it could not. SetTime tries clock_settime
 * when directFirst_ is on and goes on to timedated over D-Bus only if the privilege is missing.
 * Reason turns a failed bus reply into the operator's text, and an empty optional is the one sign
 * of success.
 */
#include "platform/clock/SystemClockSetter.h"

#include <QDBusMessage>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

const QString TimedateName = QStringLiteral("org.freedesktop.timedate1");

// Why timedated did not set the clock, for the operator.
QString Reason(const QDBusMessage& reply)
{
    // The cases go by the error's name, which is fixed, unlike its message; the message is shown
    // only for a name not listed here.
    const QString name = reply.errorName();
    if (name == QLatin1String("org.freedesktop.timedate1.AutomaticTimeSyncEnabled"))
        return QStringLiteral("The desktop's own time synchronisation is on; it keeps the computer's clock "
                              "and does not let it be set by hand.");
    // The bus and polkit refuse under different names, but to the operator they mean the same.
    if (name == QLatin1String("org.freedesktop.DBus.Error.AccessDenied") ||
        name == QLatin1String("org.freedesktop.DBus.Error.InteractiveAuthorizationRequired") ||
        name == QLatin1String("org.freedesktop.PolicyKit1.Error.NotAuthorized"))
        return QStringLiteral("Veltrane has no permission to set the computer's clock.");
    // An empty name means the reply carries no D-Bus error at all, which is counted as the service
    // not being reached.
    if (name.isEmpty() || name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
        name == QLatin1String("org.freedesktop.DBus.Error.NoServer") ||
        name == QLatin1String("org.freedesktop.DBus.Error.Disconnected"))
        return QStringLiteral("The system's time service (timedated) cannot be reached.");
    if (name == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
        name == QLatin1String("org.freedesktop.DBus.Error.Timeout"))
        return QStringLiteral("The system's time service (timedated) did not answer.");
    return QStringLiteral("The system's time service (timedated) refused: ") + reply.errorMessage();
}

} // namespace

SystemClockSetter::SystemClockSetter(QDBusConnection bus, bool directFirst)
    : bus_(std::move(bus)), directFirst_(directFirst)
{
}

std::optional<QString> SystemClockSetter::SetTime(const QDateTime& moment)
{
    if (!moment.isValid())
        return QStringLiteral("No valid time was given.");
    // For 1700000000123 ms this is 1700000000123000, split below into 1700000000 s and 123000000
    // ns.
    const qint64 usec = moment.toMSecsSinceEpoch() * 1000;
    if (directFirst_) {
        const timespec ts{time_t(usec / 1000000), long(usec % 1000000) * 1000};
        if (clock_settime(CLOCK_REALTIME, &ts) == 0)
            return std::nullopt;
        // EPERM falls through to timedated, which may hold the right this process lacks. Another
        // error is reported at once, without asking the bus.
        if (errno != EPERM)
            return QStringLiteral("The clock refused the time: ") + QString::fromLocal8Bit(std::strerror(errno));
    }
    QDBusMessage call = QDBusMessage::createMethodCall(TimedateName, QStringLiteral("/org/freedesktop/timedate1"),
                                                       TimedateName, QStringLiteral("SetTime"));
    // Absolute time in microseconds since the epoch; interactive, so polkit may ask.
    call << usec << false << true;
    // This sets the message's own flag that a prompt is acceptable, separate from the last SetTime
    // argument above.
    call.setInteractiveAuthorizationAllowed(true);
    // Blocks the calling thread until a reply or a time-out; a time-out comes back as an error
    // message and goes through Reason like a refusal.
    const QDBusMessage reply = bus_.call(call);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return std::nullopt;
    return Reason(reply);
}
