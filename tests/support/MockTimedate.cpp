#include "support/MockTimedate.h"

#include "support/ChildProcesses.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QTest>

namespace {

const QString TimedateName = QStringLiteral("org.freedesktop.timedate1");

} // namespace

MockTimedate::MockTimedate(bool withTimedate) : withTimedate_(withTimedate)
{
    EndWithThisTest(bus_);
    EndWithThisTest(mock_);
    bus_.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address"});
    if (!bus_.waitForStarted() || !bus_.waitForReadyRead(5000))
        return;
    address_ = QString::fromLatin1(bus_.readLine()).trimmed();
    if (!withTimedate)
        return;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address_);
    mock_.setProcessEnvironment(env);
    mock_.start(QStringLiteral("/usr/bin/python3"), {"-m", "dbusmock", "--system", "--template", "timedated"});
    mock_.waitForStarted();
}

MockTimedate::~MockTimedate()
{
    QDBusConnection::disconnectFromBus(address_);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the connection's own objects
    for (QProcess* p : {&mock_, &bus_}) {
        if (p->state() == QProcess::NotRunning)
            continue;
        p->terminate();
        if (!p->waitForFinished(5000))
            p->kill();
    }
}

bool MockTimedate::WaitUntilReady()
{
    if (address_.isEmpty() || !Connection().isConnected())
        return false;
    if (!withTimedate_)
        return true;
    return QTest::qWaitFor([this] { return Connection().interface()->isServiceRegistered(TimedateName).value(); },
                           10000);
}

QDBusConnection MockTimedate::Connection() const { return QDBusConnection::connectToBus(address_, address_); }

bool MockTimedate::Refuse(const QString& errorName, const QString& message)
{
    QDBusInterface mock(TimedateName, QStringLiteral("/org/freedesktop/timedate1"),
                        QStringLiteral("org.freedesktop.DBus.Mock"), Connection());
    const QDBusMessage added = mock.call(
        QStringLiteral("AddMethod"), TimedateName, QStringLiteral("SetTime"), QStringLiteral("xbb"), QString(),
        QStringLiteral("raise dbus.exceptions.DBusException('%1', name='%2')").arg(message, errorName));
    return added.type() == QDBusMessage::ReplyMessage;
}

QList<QVariantList> MockTimedate::SetTimeCalls() const
{
    QDBusInterface mock(TimedateName, QStringLiteral("/org/freedesktop/timedate1"),
                        QStringLiteral("org.freedesktop.DBus.Mock"), Connection());
    const QDBusMessage reply = mock.call(QStringLiteral("GetMethodCalls"), QStringLiteral("SetTime"));
    QList<QVariantList> calls;
    if (reply.type() != QDBusMessage::ReplyMessage)
        return calls;
    // a(tav): a time stamp and the arguments of each call.
    const QDBusArgument array = reply.arguments().first().value<QDBusArgument>();
    array.beginArray();
    while (!array.atEnd()) {
        quint64 stamp = 0;
        QVariantList arguments;
        array.beginStructure();
        array >> stamp >> arguments;
        array.endStructure();
        for (QVariant& a : arguments)
            if (a.canConvert<QDBusVariant>())
                a = a.value<QDBusVariant>().variant();
        calls << arguments;
    }
    array.endArray();
    return calls;
}
