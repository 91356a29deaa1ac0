/*
 * Puts dbusmock's timedated template on a private system bus, or leaves the bus empty when no
 * template is named, and can make its SetTime fail.
 */
#include "support/MockTimedate.h"

namespace {

const QString TimedateName = QStringLiteral("org.freedesktop.timedate1");

} // namespace

MockTimedate::MockTimedate(bool withTimedate)
    : mock_({withTimedate ? QStringLiteral("timedated") : QString(), TimedateName,
             QStringLiteral("/org/freedesktop/timedate1"), true})
{
}

// Adds SetTime anew with a Python body that raises the error. Both texts land inside single-quoted
// Python literals, so neither may contain a single quote.
bool MockTimedate::Refuse(const QString& errorName, const QString& message)
{
    const QDBusMessage added = mock_.CallMock(
        QStringLiteral("AddMethod"),
        {TimedateName, QStringLiteral("SetTime"), QStringLiteral("xbb"), QString(),
         QStringLiteral("raise dbus.exceptions.DBusException('%1', name='%2')").arg(message, errorName)});
    return added.type() == QDBusMessage::ReplyMessage;
}
