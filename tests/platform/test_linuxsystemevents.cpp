/*
 * Starts a D-Bus daemon and a python-dbusmock logind as child processes, then checks which
 * inhibitor locks the adapter holds and which logind signals it passes on. The tests build a fresh
 * adapter each, set off signals through the mock and read the lock list back from it, so they
 * compare logind's view and not the adapter's own state. The two processes and the connection are
 * shared by the whole run: a lock left behind would show in the next test, which is why cleanup
 * waits for an empty list.
 */
#include "platform/system/LinuxSystemEvents.h"
#include "support/ChildProcesses.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString Login1 = QStringLiteral("org.freedesktop.login1");
const QString Login1Path = QStringLiteral("/org/freedesktop/login1");
const QString Manager = QStringLiteral("org.freedesktop.login1.Manager");

// A bus of the test's own, open to every name and message.
const char* const Config = "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                           "<busconfig>\n"
                           "  <type>session</type>\n"
                           "  <listen>unix:dir=%1</listen>\n"
                           "  <auth>EXTERNAL</auth>\n"
                           "  <policy context=\"default\">\n"
                           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                           "    <allow eavesdrop=\"true\"/>\n"
                           "    <allow own=\"*\"/>\n"
                           "  </policy>\n"
                           "</busconfig>\n";

} // namespace

// The adapter against a mock logind on a private bus of the test's own.
class TestLinuxSystemEvents : public QObject {
    Q_OBJECT
private slots:
    // The order matters: the daemon must give its address before the mock can be told where the
    // system bus is, and the mock must own its name before a test calls it. If a check fails here,
    // Qt Test runs none of the tests.
    void initTestCase()
    {
        QVERIFY(folder_.isValid());
        QFile config(folder_.filePath(QStringLiteral("bus.conf")));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(QString::fromLatin1(Config).arg(folder_.path()).toUtf8());
        config.close();

        EndWithThisTest(daemon_);
        EndWithThisTest(mock_);
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--print-address=1"),
                       QStringLiteral("--nofork")});
        QVERIFY2(daemon_.waitForStarted(), "dbus-daemon (package dbus) is needed");
        // Waiting for a whole line, not just some bytes, keeps the address from being read cut
        // short.
        QTRY_VERIFY_WITH_TIMEOUT(daemon_.canReadLine(), 10000);
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        QVERIFY(!address_.isEmpty());

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // D-Bus clients look up the system bus in this variable, so the mock, started with
        // --system, joins the private daemon and not the machine's own bus.
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address_);
        mock_.setProcessEnvironment(environment);
        mock_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The Debian python, which has dbusmock; another python3 may come first on PATH.
        mock_.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"),
                     QStringLiteral("logind"), QStringLiteral("--system")});
        QVERIFY2(mock_.waitForStarted(), "python3-dbusmock is needed");

        bus_ = QDBusConnection::connectToBus(address_, QStringLiteral("mock-system-bus"));
        QVERIFY(bus_.isConnected());
        // A started process is not yet a ready one: the tests can call logind only once its name
        // is on the bus.
        QTRY_VERIFY_WITH_TIMEOUT(bus_.interface()->isServiceRegistered(Login1), 20000);
    }

    // The mock is ended before the daemon it is connected to. A process that does not heed the
    // polite request within 5 seconds is killed, and the last wait collects it before its QProcess
    // is destroyed.
    void cleanupTestCase()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("mock-system-bus"));
        for (QProcess* process : {&mock_, &daemon_}) {
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
            process->waitForFinished();
        }
    }

    // Each test leaves the mock as it found it.
    void cleanup() { QTRY_COMPARE(Inhibitors(), QStringList{}); }

    void delayLockIsTakenAtStart()
    {
        LinuxSystemEvents events(bus_);
        QCOMPARE(Inhibitors(), QStringList{"sleep|Veltrane|Saving the alarm table|delay"});
    }

    // Requests are not counted: two calls with true give one block lock, and a single false gives
    // it up. The delay lock taken at the start stays throughout.
    void blockLockFollowsTheSetAlarms()
    {
        LinuxSystemEvents events(bus_);
        events.KeepAwakeForAlarms(true);
        events.KeepAwakeForAlarms(true); // once is enough
        QCOMPARE(Inhibitors(),
                 (QStringList{"sleep|Veltrane|Saving the alarm table|delay",
                              "sleep|Veltrane|You have alarms that are set|block"}));
        events.KeepAwakeForAlarms(false);
        // Tried repeatedly, since the lock may leave logind's list a moment after the adapter lets
        // go of it.
        QTRY_COMPARE(Inhibitors(), QStringList{"sleep|Veltrane|Saving the alarm table|delay"});
    }

    void sleepIsAnnouncedThenAllowed()
    {
        LinuxSystemEvents events(bus_);
        events.KeepAwakeForAlarms(true);
        QStringList locksWhenAnnounced;
        // The list is asked for inside the handler, so it shows the locks held while the sleep is
        // being announced, not those left afterwards.
        connect(&events, &SystemEvents::SleepComing, this, [&] { locksWhenAnnounced = Inhibitors(); });
        QSignalSpy sleeping(&events, &SystemEvents::SleepComing);

        EmitLogindSignal(QStringLiteral("PrepareForSleep"), true);
        QVERIFY(sleeping.wait(10000));
        QCOMPARE(sleeping.count(), 1);
        QVERIFY(locksWhenAnnounced.contains("sleep|Veltrane|Saving the alarm table|delay")); // held while saving
        // Once the announcement has been handled the delay lock goes, which lets the sleep
        // proceed; the block lock for the alarms is not touched by it.
        QTRY_COMPARE(Inhibitors(), QStringList{"sleep|Veltrane|You have alarms that are set|block"});

        EmitLogindSignal(QStringLiteral("PrepareForSleep"), false); // awake again
        // Waking takes the delay lock anew, now after the block lock, so the check goes by size
        // and content and not by the order seen at the start.
        QTRY_COMPARE(Inhibitors().size(), 2);
        QVERIFY(Inhibitors().contains("sleep|Veltrane|Saving the alarm table|delay"));
        QCOMPARE(sleeping.count(), 1);
        events.KeepAwakeForAlarms(false);
    }

    void shutdownEndsTheSession()
    {
        LinuxSystemEvents events(bus_);
        QSignalSpy ending(&events, &SystemEvents::SessionEnding);
        // Logind sends the same signal with false when a shutdown is cancelled; the pair sent here
        // must give one announcement, not two.
        EmitLogindSignal(QStringLiteral("PrepareForShutdown"), false); // a shutdown called off
        EmitLogindSignal(QStringLiteral("PrepareForShutdown"), true);
        QVERIFY(ending.wait(10000));
        QCOMPARE(ending.count(), 1);
    }

    void aShutdownWaitsWhileChangesAreUnsaved()
    {
        const QString held = QStringLiteral("shutdown|Veltrane|Saving the alarms and settings|delay");
        LinuxSystemEvents events(bus_);
        events.HoldShutdownForSaving(true);
        events.HoldShutdownForSaving(true); // once is enough
        QCOMPARE(Inhibitors(), (QStringList{"sleep|Veltrane|Saving the alarm table|delay", held}));

        // Held while the end is announced: logind waits for the saves.
        QStringList locksWhenAnnounced;
        connect(&events, &SystemEvents::SessionEnding, this, [&] { locksWhenAnnounced = Inhibitors(); });
        QSignalSpy ending(&events, &SystemEvents::SessionEnding);
        EmitLogindSignal(QStringLiteral("PrepareForShutdown"), true);
        QVERIFY(ending.wait(10000));
        QVERIFY(locksWhenAnnounced.contains(held));

        events.HoldShutdownForSaving(false); // saved
        QTRY_COMPARE(Inhibitors(), QStringList{"sleep|Veltrane|Saving the alarm table|delay"});
    }

    void withoutLogindNothingFails()
    {
        // A connection object for a name nobody has connected is valid to hold but not connected,
        // so the adapter's calls have no bus to go to. The closing check asks the mock through the
        // test's own connection and shows that no lock reached it.
        QDBusConnection none(QStringLiteral("no bus"));
        LinuxSystemEvents events(none);
        events.KeepAwakeForAlarms(true);
        events.KeepAwakeForAlarms(false);
        events.HoldShutdownForSaving(true);
        QCOMPARE(Inhibitors(), QStringList{});
    }

private:
    // "what|who|why|mode" of every inhibitor logind holds.
    QStringList Inhibitors()
    {
        const QDBusMessage reply =
            bus_.call(QDBusMessage::createMethodCall(Login1, Login1Path, Manager, QStringLiteral("ListInhibitors")));
        QStringList locks;
        // A failed call becomes a one-entry list with the error in it, so a comparison with an
        // empty list fails and shows the reason, where an empty result would have passed.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {QStringLiteral("no answer: ") + reply.errorMessage()};
        const QDBusArgument list = reply.arguments().first().value<QDBusArgument>();
        // The reply is an array of structures and must be read strictly in order. The user and
        // process ids are read only to get past them; they differ from run to run, so they are
        // left out of the text.
        list.beginArray();
        while (!list.atEnd()) {
            QString what, who, why, mode;
            uint uid = 0, pid = 0;
            list.beginStructure();
            list >> what >> who >> why >> mode >> uid >> pid;
            list.endStructure();
            locks << QStringList{what, who, why, mode}.join(QLatin1Char('|'));
        }
        list.endArray();
        return locks;
    }

    // Has the mock send a logind signal with one boolean, as logind does before (true) and after
    // (false) the event.
    void EmitLogindSignal(const QString& name, bool start)
    {
        QDBusMessage emitSignal = QDBusMessage::createMethodCall(
            Login1, Login1Path, QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("EmitSignal"));
        // The mock takes the interface, the signal's name, the D-Bus signature of its arguments
        // ("b" for one boolean) and then the arguments as a list.
        emitSignal << Manager << name << QStringLiteral("b")
                   << QVariant::fromValue(QVariantList{QVariant::fromValue(QDBusVariant(start))});
        const QDBusMessage reply = bus_.call(emitSignal);
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    }

    // Declared first and so destroyed last: the folder holds the bus configuration and socket that
    // the processes below use.
    QTemporaryDir folder_;
    QProcess daemon_;
    QProcess mock_;
    QString address_;
    // QDBusConnection has no default constructor, so this starts as an unconnected one until
    // initTestCase assigns the real connection.
    QDBusConnection bus_{QStringLiteral("unconnected")};
};

QTEST_GUILESS_MAIN(TestLinuxSystemEvents)
#include "test_linuxsystemevents.moc"
