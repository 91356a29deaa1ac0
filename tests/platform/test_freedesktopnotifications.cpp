/*
 * Runs the freedesktop notifier against a mock notification daemon on a private bus and judges it
 * by the D-Bus calls that arrive there. A test starts the mock, waits until it is ready, builds
 * the notifier on the mock's connection, and only then shows, updates or withdraws notices. Calls
 * are polled for, because they reach the daemon some time after the notifier's method has
 * returned. The service numbers its notices from 1, while the test holds the handles that Show()
 * returned, and several tests check that the two are matched correctly.
 */
#include "platform/notifications/FreedesktopNotifications.h"
#include "support/DBusMock.h"

#include <QDBusArgument>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");

// The notification daemon of python3-dbusmock on a bus of the test's own; the
// capabilities it says it has, as a list of words.
DBusMock::Service NotificationDaemon(const QString& capabilities = {})
{
    // The words go in as a JSON object, so "body actions" becomes {"capabilities": "body
    // actions"}. An empty list passes a null string instead of an object with an empty value.
    return {QStringLiteral("notification_daemon"), Service, Path, false,
            capabilities.isEmpty() ? QString() : QStringLiteral("{\"capabilities\": \"%1\"}").arg(capabilities)};
}

QList<QVariantList> WaitForCalls(const DBusMock& mock, const QString& method, qsizetype count)
{
    // Declared outside the lambda so that the last poll survives a timeout. The result of the wait
    // is dropped: after 5 s the caller gets whatever has arrived, and its own size check then
    // shows the real count.
    QList<QVariantList> calls;
    (void)QTest::qWaitFor(
        [&] {
            calls = mock.MethodCalls(method);
            return calls.size() >= count;
        },
        5000);
    return calls;
}

QVariantMap Hints(const QVariant& argument)
{
    QVariantMap hints;
    // A map inside a variant arrives from QtDBus still marshalled, so it must be streamed out
    // before its keys can be looked up.
    argument.value<QDBusArgument>() >> hints;
    return hints;
}

} // namespace

// The desktop's notices through the freedesktop notification service, read back
// from the calls the service received.
class TestFreedesktopNotifications : public QObject {
    Q_OBJECT
private slots:
    void aNoticeIsUrgentStaysAndOffersItsWindow()
    {
        DBusMock mock(NotificationDaemon());
        QVERIFY(mock.WaitUntilReady());
        FreedesktopNotifications notices(mock.Connection());
        notices.Show(QStringLiteral("Expired Alarm"), QStringLiteral("Unit 7 check"));

        const QList<QVariantList> calls = WaitForCalls(mock, QStringLiteral("Notify"), 1);
        // Has to pass before first() is called, which must not be used on an empty list.
        QCOMPARE(calls.size(), 1);
        // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout
        const QVariantList& notify = calls.first();
        QCOMPARE(notify.at(0).toString(), QStringLiteral("Veltrane"));
        QCOMPARE(notify.at(1).toUInt(), 0u);
        QCOMPARE(notify.at(3).toString(), QStringLiteral("Expired Alarm"));
        QCOMPARE(notify.at(4).toString(), QStringLiteral("Unit 7 check"));
        // "default" is the action key the specification reserves for a click on the notice itself.
        QVERIFY(notify.at(5).toStringList().contains(QStringLiteral("default")));
        const QVariantMap hints = Hints(notify.at(6));
        // Urgency 2 is the critical level.
        QCOMPARE(hints.value(QStringLiteral("urgency")).toInt(), 2);
        // The specification wants a byte here. toInt() would accept an int variant as well, so the
        // type is checked separately.
        QCOMPARE(hints.value(QStringLiteral("urgency")).typeId(), QMetaType::UChar);
        QCOMPARE(notify.at(7).toInt(), 0); // never expires by itself
    }

    void aChangeReplacesTheNoticeAndWithdrawingClosesIt()
    {
        DBusMock mock(NotificationDaemon());
        QVERIFY(mock.WaitUntilReady());
        FreedesktopNotifications notices(mock.Connection());
        const Notifications::Notice first = notices.Show(QStringLiteral("Expired Alarm"), QStringLiteral("one"));
        const Notifications::Notice second = notices.Show(QStringLiteral("Expired Alarm"), QStringLiteral("two"));
        QCOMPARE(WaitForCalls(mock, QStringLiteral("Notify"), 2).size(), 2);

        // An update is a further Notify call carrying the old notice's number, which is why a
        // third call is awaited and not another method.
        notices.Update(first, QStringLiteral("OVERDUE since 10:05"), QStringLiteral("one"));
        const QList<QVariantList> calls = WaitForCalls(mock, QStringLiteral("Notify"), 3);
        QCOMPARE(calls.size(), 3);
        QCOMPARE(calls.at(2).at(1).toUInt(), 1u); // in place of the service's first notice
        QCOMPARE(calls.at(2).at(3).toString(), QStringLiteral("OVERDUE since 10:05"));

        notices.Withdraw(second);
        const QList<QVariantList> closed = WaitForCalls(mock, QStringLiteral("CloseNotification"), 1);
        QCOMPARE(closed.size(), 1);
        // The number sent is the service's own, 2 for the second notice shown.
        QCOMPARE(closed.first().first().toUInt(), 2u);
    }

    void aNoticeWithdrawnBeforeTheServiceAnsweredIsClosedOnceItHas()
    {
        DBusMock mock(NotificationDaemon());
        QVERIFY(mock.WaitUntilReady());
        FreedesktopNotifications notices(mock.Connection());
        // The test does not wait between these three calls, so the service's number for the notice
        // may still be unknown when Withdraw() runs.
        const Notifications::Notice notice = notices.Show(QStringLiteral("Expired Alarm"), QStringLiteral("one"));
        notices.Update(notice, QStringLiteral("OVERDUE since 10:05"), QStringLiteral("one"));
        notices.Withdraw(notice);
        const QList<QVariantList> closed = WaitForCalls(mock, QStringLiteral("CloseNotification"), 1);
        // Gives a late second Notify time to arrive, so that the counts below would reveal it.
        QTest::qWait(200);
        // Shown at most once, and closed.
        QVERIFY(mock.MethodCalls(QStringLiteral("Notify")).size() <= 1);
        QCOMPARE(closed.size(), mock.MethodCalls(QStringLiteral("Notify")).size());
    }

    void theOperatorsTextIsNeverReadAsMarkup_data()
    {
        QTest::addColumn<QString>("capabilities");
        QTest::addColumn<QString>("sent");
        // A service that announces body-markup parses the body, so &, < and > must arrive as
        // entities. Without that word the entities would be shown literally, so the text goes out
        // as typed.
        QTest::newRow("reads markup") << "body body-markup actions"
                                      << "Gate A &amp; B &lt;north&gt;";
        QTest::newRow("plain text") << "body actions"
                                    << "Gate A & B <north>";
    }
    void theOperatorsTextIsNeverReadAsMarkup()
    {
        QFETCH(QString, capabilities);
        QFETCH(QString, sent);
        DBusMock mock(NotificationDaemon(capabilities));
        QVERIFY(mock.WaitUntilReady());
        FreedesktopNotifications notices(mock.Connection());
        notices.Show(QStringLiteral("Expired Alarm"), QStringLiteral("Gate A & B <north>"));
        const QList<QVariantList> calls = WaitForCalls(mock, QStringLiteral("Notify"), 1);
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().at(4).toString(), sent);
    }

    void theNoticesActionAsksForItsWindow()
    {
        DBusMock mock(NotificationDaemon());
        QVERIFY(mock.WaitUntilReady());
        FreedesktopNotifications notices(mock.Connection());
        notices.Show(QStringLiteral("Expired Alarm"), QStringLiteral("one"));
        const Notifications::Notice second = notices.Show(QStringLiteral("Expired Alarm"), QStringLiteral("two"));
        QCOMPARE(WaitForCalls(mock, QStringLiteral("Notify"), 2).size(), 2);
        // The spy must exist before the signal is emitted, or the answer could be missed.
        QSignalSpy wanted(&notices, &Notifications::WindowWanted);
        // "us" is the D-Bus signature of the arguments, an unsigned number and a string. The 2 is
        // the service's number for the second notice.
        const QDBusMessage emitted = mock.CallMock(QStringLiteral("EmitSignal"),
                                                   {Service, QStringLiteral("ActionInvoked"), QStringLiteral("us"),
                                                    QVariantList{2u, QStringLiteral("default")}});
        QCOMPARE(emitted.type(), QDBusMessage::ReplyMessage);
        QVERIFY(wanted.wait(5000));
        // The service's number has to be turned back into the handle that Show() returned.
        QCOMPARE(wanted.first().first().value<Notifications::Notice>(), second);
    }

    // Nothing waits on a desktop without a notification service, and nothing breaks.
    void withoutAServiceNothingElseChanges()
    {
        DBusMock bus({QString(), Service, Path});
        QVERIFY(bus.WaitUntilReady());
        QElapsedTimer took;
        took.start();
        {
            FreedesktopNotifications notices(bus.Connection());
            const Notifications::Notice notice = notices.Show(QStringLiteral("Expired Alarm"), QStringLiteral("one"));
            // A handle is given out even when nothing can display the notice, so callers need no
            // special case.
            QVERIFY(notice != 0);
            notices.Update(notice, QStringLiteral("OVERDUE since 10:05"), QStringLiteral("one"));
            QTest::qWait(100);
            notices.Withdraw(notice);
            // Withdrawing a handle that is already withdrawn must do no harm.
            notices.Withdraw(notice);
        }
        // The inner scope puts the destructor into the measured time too. A call blocking for the
        // usual D-Bus timeout of 25 s would far exceed the limit, while the test's own wait takes
        // 100 ms.
        QVERIFY2(took.elapsed() < 2000, qPrintable(QString::number(took.elapsed())));
    }
};

QTEST_MAIN(TestFreedesktopNotifications)
#include "test_freedesktopnotifications.moc"
