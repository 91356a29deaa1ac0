/*
 * Runs a private D-Bus daemon and, if a template is named, a python-dbusmock service on it. The
 * constructor starts both but reports no failure; a test learns of one from WaitUntilReady, which
 * should come before any call. CallMock and MethodCalls then talk to the service's mock interface
 * over the shared connection.
 */
#include "support/DBusMock.h"

#include "support/ChildProcesses.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusVariant>
#include <QTest>

DBusMock::DBusMock(Service service) : service_(std::move(service))
{
    // The child setup runs at the fork, so it must be in place before either start.
    EndWithThisTest(bus_);
    EndWithThisTest(mock_);
    bus_.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address"});
    if (!bus_.waitForStarted() || !bus_.waitForReadyRead(5000))
        return;
    // With --print-address the daemon writes its address as its first line. Until then address_ is
    // empty, which WaitUntilReady takes as failure.
    address_ = QString::fromLatin1(bus_.readLine()).trimmed();
    if (service_.templateName.isEmpty())
        return;
    // Only the mock's environment points to the private bus. It may believe it is on the system
    // bus while the machine's real one is left alone.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(service_.systemBus ? QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS")
                                  : QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               address_);
    mock_.setProcessEnvironment(env);
    QStringList arguments{"-m", "dbusmock", service_.systemBus ? "--system" : "--session", "--template",
                          service_.templateName};
    if (!service_.parameters.isEmpty())
        arguments << QStringLiteral("--parameters") << service_.parameters;
    mock_.start(QStringLiteral("/usr/bin/python3"), arguments);
    mock_.waitForStarted();
}

DBusMock::~DBusMock()
{
    QDBusConnection::disconnectFromBus(address_);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the connection's own objects
    // The mock goes first, while its bus is still there.
    for (QProcess* p : {&mock_, &bus_}) {
        if (p->state() == QProcess::NotRunning)
            continue;
        p->terminate();
        if (!p->waitForFinished(5000))
            p->kill();
    }
}

bool DBusMock::WaitUntilReady()
{
    if (address_.isEmpty() || !Connection().isConnected())
        return false;
    if (service_.templateName.isEmpty())
        return true;
    // A started process has not yet claimed its name, so this waits up to ten seconds for it to
    // appear on the bus.
    return QTest::qWaitFor([this] { return Connection().interface()->isServiceRegistered(service_.name).value(); },
                           10000);
}

// The address also serves as the connection's name. Qt returns the existing connection for a known
// name, so repeated calls share one, and the destructor can close it by that name.
QDBusConnection DBusMock::Connection() const { return QDBusConnection::connectToBus(address_, address_); }

QDBusMessage DBusMock::CallMock(const QString& method, const QVariantList& arguments) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(service_.name, service_.path,
                                                       QStringLiteral("org.freedesktop.DBus.Mock"), method);
    call.setArguments(arguments);
    return Connection().call(call);
}

// An empty list can mean that the method was not called or that the query itself failed.
QList<QVariantList> DBusMock::MethodCalls(const QString& method) const
{
    const QDBusMessage reply = CallMock(QStringLiteral("GetMethodCalls"), {method});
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
        // The stamp is not used, but the fields must be read in order to reach the arguments.
        array >> stamp >> arguments;
        array.endStructure();
        // Arguments that arrive wrapped in a QDBusVariant are unwrapped, so tests can compare
        // plain values.
        for (QVariant& a : arguments)
            if (a.canConvert<QDBusVariant>())
                a = a.value<QDBusVariant>().variant();
        calls << arguments;
    }
    array.endArray();
    return calls;
}
