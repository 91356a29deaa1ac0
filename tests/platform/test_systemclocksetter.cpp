#include "platform/SystemClockSetter.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QProcess>
#include <QTest>

namespace {

const QString TimedateName = QStringLiteral("org.freedesktop.timedate1");

// A private bus with dbusmock's timedated on it; the machine's own bus and
// clock are never touched.
class MockTimedate {
public:
    MockTimedate()
    {
        bus_.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address"});
        if (!bus_.waitForStarted() || !bus_.waitForReadyRead(5000))
            return;
        address = QString::fromLatin1(bus_.readLine()).trimmed();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address);
        mock_.setProcessEnvironment(env);
        mock_.start(QStringLiteral("/usr/bin/python3"), {"-m", "dbusmock", "--system", "--template", "timedated"});
        mock_.waitForStarted();
    }
    ~MockTimedate()
    {
        QDBusConnection::disconnectFromBus(address);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the connection's own objects
        for (QProcess* p : {&mock_, &bus_}) {
            p->terminate();
            if (!p->waitForFinished(5000))
                p->kill();
        }
    }
    QDBusConnection Connection() const { return QDBusConnection::connectToBus(address, address); }
    QDBusInterface Mock() const
    {
        return QDBusInterface(TimedateName, QStringLiteral("/org/freedesktop/timedate1"),
                              QStringLiteral("org.freedesktop.DBus.Mock"), Connection());
    }

    QString address;

private:
    QProcess bus_;
    QProcess mock_;
};

// The arguments of each recorded call, from the mock's a(tav).
QList<QVariantList> CallArguments(const QDBusMessage& reply)
{
    QList<QVariantList> calls;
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

} // namespace

class TestSystemClockSetter : public QObject {
    Q_OBJECT
private slots:
    void timedatedIsAskedForTheAbsoluteTime()
    {
        MockTimedate mock;
        QVERIFY(!mock.address.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(mock.Connection().interface()->isServiceRegistered(TimedateName), 10000);

        SystemClockSetter setter(mock.Connection(), false);
        const QDateTime moment = QDateTime::fromMSecsSinceEpoch(1767693650250LL, Qt::UTC);
        QVERIFY(setter.SetTime(moment));

        const QDBusMessage reply = mock.Mock().call(QStringLiteral("GetMethodCalls"), QStringLiteral("SetTime"));
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        const QList<QVariantList> calls = CallArguments(reply);
        QCOMPARE(calls.size(), 1);
        // Microseconds since the epoch, absolute (not relative), interactive.
        QCOMPARE(calls.first(), (QVariantList{qlonglong(1767693650250000LL), false, true}));
    }

    void aRefusalReachesTheCaller()
    {
        MockTimedate mock;
        QVERIFY(!mock.address.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(mock.Connection().interface()->isServiceRegistered(TimedateName), 10000);
        QDBusInterface calls = mock.Mock();
        const QDBusMessage added = calls.call(
            QStringLiteral("AddMethod"), TimedateName, QStringLiteral("SetTime"), QStringLiteral("xbb"), QString(),
            QStringLiteral("raise dbus.exceptions.DBusException('Automatic time synchronization is enabled', "
                           "name='org.freedesktop.timedate1.AutomaticTimeSyncEnabled')"));
        QCOMPARE(added.type(), QDBusMessage::ReplyMessage);
        SystemClockSetter setter(mock.Connection(), false);
        QVERIFY(!setter.SetTime(QDateTime::currentDateTimeUtc()));
    }

    void noBusNoChange()
    {
        {
            SystemClockSetter setter(
                QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("none")),
                false);
            QVERIFY(!setter.SetTime(QDateTime::currentDateTimeUtc()));
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("none"));
    }
};

QTEST_GUILESS_MAIN(TestSystemClockSetter)
#include "test_systemclocksetter.moc"
