/*
 * Drives SystemClockSetter over a D-Bus connection on which MockTimedate plays the system's time
 * service, so the computer's real clock is not touched. The mock must be ready before the setter
 * is used; a refusal, where a row names one, is set on it before SetTime is called. SetTime hands
 * back an empty optional when the clock was set and the reason as text when it was not, and both
 * outcomes are checked.
 */
#include "platform/clock/SystemClockSetter.h"
#include "support/MockTimedate.h"

#include <QTest>

class TestSystemClockSetter : public QObject {
    Q_OBJECT
private slots:
    void timedatedIsAskedForTheAbsoluteTime()
    {
        MockTimedate mock;
        QVERIFY(mock.WaitUntilReady());
        SystemClockSetter setter(mock.Connection(), false);
        // The moment ends in a quarter of a second: 1767693650250 ms times 1000 is
        // 1767693650250000 µs, so a setter that rounded to whole seconds would fail the comparison
        // below.
        const QDateTime moment = QDateTime::fromMSecsSinceEpoch(1767693650250LL, Qt::UTC);
        const std::optional<QString> notSet = setter.SetTime(moment);
        QVERIFY2(!notSet, qPrintable(notSet.value_or(QString())));

        const QList<QVariantList> calls = mock.SetTimeCalls();
        // The count is checked first because first() needs a list that is not empty; it also shows
        // that the request was not sent twice.
        QCOMPARE(calls.size(), 1);
        // Microseconds since the epoch, absolute (not relative), interactive.
        QCOMPARE(calls.first(), (QVariantList{qlonglong(1767693650250000LL), false, true}));
    }

    void aClockNotSetSaysWhy_data()
    {
        QTest::addColumn<bool>("timedated");
        QTest::addColumn<QString>("error"); // what timedated answers SetTime with
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("reason");
        const QString noPermission = QStringLiteral("Veltrane has no permission to set the computer's clock.");
        QTest::newRow("automatic synchronisation on")
            << true << "org.freedesktop.timedate1.AutomaticTimeSyncEnabled"
            << "Automatic time synchronization is enabled"
            << "The desktop's own time synchronisation is on; it keeps the computer's clock and does not let it be "
               "set by hand.";
        QTest::newRow("refused by polkit") << true << "org.freedesktop.DBus.Error.AccessDenied"
                                           << "Permission denied" << noPermission;
        QTest::newRow("no one to ask for the password")
            << true << "org.freedesktop.DBus.Error.InteractiveAuthorizationRequired"
            << "Interactive authentication required." << noPermission;
        QTest::newRow("another refusal") << true << "org.freedesktop.DBus.Error.Failed"
                                         << "Failed to set time"
                                         << "The system's time service (timedated) refused: Failed to set time";
        // The empty error leaves Refuse uncalled, so the reason has to come from the failed call
        // itself.
        QTest::newRow("no timedated on the bus") << false << ""
                                                 << ""
                                                 << "The system's time service (timedated) cannot be reached.";
    }
    void aClockNotSetSaysWhy()
    {
        QFETCH(bool, timedated);
        QFETCH(QString, error);
        QFETCH(QString, message);
        QFETCH(QString, reason);
        MockTimedate mock(timedated);
        QVERIFY(mock.WaitUntilReady());
        if (!error.isEmpty())
            QVERIFY(mock.Refuse(error, message));
        SystemClockSetter setter(mock.Connection(), false);
        // Success would turn into an empty string here, which differs from the reason in each row,
        // so a clock wrongly reported as set fails the test.
        QCOMPARE(setter.SetTime(QDateTime::currentDateTimeUtc()).value_or(QString()), reason);
    }

    void noBusNoChange()
    {
        {
            // The connection's name is shared by the whole process. The inner block destroys the
            // setter before that name is given up by disconnectFromBus.
            SystemClockSetter setter(
                QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("none")),
                false);
            QCOMPARE(setter.SetTime(QDateTime::currentDateTimeUtc()).value_or(QString()),
                     QStringLiteral("The system's time service (timedated) cannot be reached."));
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("none"));
    }
};

QTEST_GUILESS_MAIN(TestSystemClockSetter)
#include "test_systemclocksetter.moc"
