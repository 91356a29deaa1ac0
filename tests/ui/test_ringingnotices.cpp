/*
 * Checks that alarms which ring put notices on the desktop and that answering an alarm's window
 * withdraws its notice. Settings and alarms are stored first, then the program is started at a set
 * time, and ticks move the clock on where needed. The notices are read from the environment's
 * RecordingNotifications, except in the last test, which sends them over D-Bus to a mocked service
 * and reads the calls that arrived there.
 */
#include "platform/notifications/FreedesktopNotifications.h"
#include "support/DBusMock.h"
#include "support/TestEnvironment.h"
#include "ui/alarms/frmAlarm.h"
#include "ui/main/frmMain.h"

#include <QApplication>
#include <QDBusArgument>
#include <QTest>

namespace {

// Unit 7's safety alarm and the depot's alarm, due at 10:00, ring; Unit 7's escalates after five minutes.
std::unique_ptr<frmMain> RingAtTen(TestEnvironment& env)
{
    env.store.Write("General", "EscalateMinutes", "5");
    Store(env, {{"Unit 7", "10:00", 1, 1}, {"Depot & gate <B>", "10:00"}});
    // Starting half a minute early leaves both alarms still to come, so it is the tick just past
    // 10:00 that makes them ring.
    auto window = StartLoggedAt(env, QTime(9, 59, 30));
    TickAt(env, *window, QTime(10, 0, 0, 300));
    return window;
}

// Matches the whole message and returns null when no open window has it, so callers name an alarm
// that is ringing at that moment.
frmAlarm* WindowOf(QWidget* main, const QString& message)
{
    for (frmAlarm* window : OpenAlarmWindows(main))
        if (window->Message() == message)
            return window;
    return nullptr;
}

} // namespace

// A ringing alarm is a notice on the desktop, which every desktop shows and
// screen readers speak, until it is answered.
class TestRingingNotices : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { PinLocale(); }

    void eachRingingAlarmIsANoticeUntilItIsAnswered()
    {
        TestEnvironment env;
        auto window = RingAtTen(env);
        // A reference, not a copy: the click below changes the entries it refers to, and they are
        // read again without being fetched anew.
        const QList<RecordingNotifications::Notice>& shown = env.recordingNotifications.shown;
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0).heading, QStringLiteral("Expired Safety Check Alarm"));
        QCOMPARE(shown.at(0).text, QStringLiteral("Unit 7"));
        QCOMPARE(shown.at(1).heading, QStringLiteral("Expired Alarm"));
        QCOMPARE(shown.at(1).text, QStringLiteral("Depot & gate <B>"));

        Click(WindowOf(window.get(), QStringLiteral("Depot & gate <B>")), "cmdStop");
        // A withdrawn notice stays in the list with its flag set, so the indexes hold; of the two
        // shown, one is left standing.
        QVERIFY(shown.at(1).withdrawn);
        QVERIFY(!shown.at(0).withdrawn);
        QCOMPARE(env.recordingNotifications.Standing(), 1);
    }

    void anOverdueAlarmChangesItsNoticeInPlace()
    {
        TestEnvironment env;
        auto window = RingAtTen(env);
        // With EscalateMinutes at 5, Unit 7 turns overdue at 10:00 + 5 = 10:05. The ticks at 10:06
        // and 10:07 would reveal an update repeated every minute, which would raise the count
        // above 1.
        for (int minute = 1; minute <= 7; ++minute)
            TickAt(env, *window, QTime(10, minute, 0, 300));
        const QList<RecordingNotifications::Notice>& shown = env.recordingNotifications.shown;
        QCOMPARE(shown.size(), 2); // not shown a second time
        QCOMPARE(shown.at(0).heading, QStringLiteral("OVERDUE since 10:05"));
        QCOMPARE(shown.at(0).text, QStringLiteral("Unit 7"));
        QCOMPARE(shown.at(0).updates, 1);
        QCOMPARE(shown.at(1).updates, 0);
    }

    void theNoticeBringsItsWindowToTheKeyboard()
    {
        TestEnvironment env;
        auto window = RingAtTen(env);
        // The main window takes the keyboard first, so that the alarm window can only become
        // active through the notice.
        window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), window.get());
        // Choose counts notices from 1, so 2 is the entry at index 1, the depot's.
        env.recordingNotifications.Choose(2);
        QTRY_COMPARE(QApplication::activeWindow(), WindowOf(window.get(), QStringLiteral("Depot & gate <B>")));
        env.recordingNotifications.Choose(1);
        QTRY_COMPARE(QApplication::activeWindow(), WindowOf(window.get(), QStringLiteral("Unit 7")));
    }

    void aCheckInIsTheOperatorsOwnAndNoNotice()
    {
        TestEnvironment env;
        Store(env, {{"Unit 7", "", 1, 1, true, "00:15"}});
        auto window = StartLoggedAt(env, QTime(9, 59, 30));
        ClickPanel(window.get(), "Alarm");
        Click(window.get(), "cmdCheckIn");
        // Shows that the check-in window did open; otherwise the empty list of notices would prove
        // nothing.
        QCOMPARE(OpenAlarmWindows(window.get()).size(), 1);
        QVERIFY(env.recordingNotifications.shown.isEmpty());
    }

    void alarmsMissedWhileNotRunningAreNoticesToo()
    {
        TestEnvironment env;
        Store(env, {{"Unit 7", "09:00"}});
        // The alarm at 09:00 falls between the last recorded run at 08:55 and the start at
        // 09:30:10, so it rings at the start, without a tick.
        env.lastRunning.recorded = QDateTime(QDate(2004, 2, 4), QTime(8, 55));
        auto window = StartLoggedAt(env, QTime(9, 30, 10));
        QCOMPARE(OpenAlarmWindows(window.get()).size(), 1);
        QCOMPARE(env.recordingNotifications.shown.size(), 1);
        QCOMPARE(env.recordingNotifications.shown.first().text, QStringLiteral("Unit 7"));
    }

    // The desktop's own notification service, python3-dbusmock's daemon on a bus of the test's own.
    void theDesktopsServiceHearsOneUrgentNoticeClosedOnAnswer()
    {
        DBusMock daemon({QStringLiteral("notification_daemon"), QStringLiteral("org.freedesktop.Notifications"),
                         QStringLiteral("/org/freedesktop/Notifications")});
        QVERIFY(daemon.WaitUntilReady());
        TestEnvironment env;
        FreedesktopNotifications desktop(daemon.Connection());
        // Set before StartLoggedAt, so that the program starts with the D-Bus notifier in place.
        env.notifications = &desktop;
        Store(env, {{"Unit 7 check", "10:00"}});
        auto window = StartLoggedAt(env, QTime(9, 59, 30));
        TickAt(env, *window, QTime(10, 0, 0, 300));

        QList<QVariantList> notify;
        // The macro evaluates its expression again until it matches, so the assignment inside
        // leaves the latest list of calls in notify.
        QTRY_COMPARE((notify = daemon.MethodCalls(QStringLiteral("Notify"))).size(), 1);
        // The wait above ends at the first call; this pause gives a second one time to arrive and
        // be counted.
        QTest::qWait(300);
        QCOMPARE(daemon.MethodCalls(QStringLiteral("Notify")).size(), 1); // one notice, sent once
        // Arguments of Notify count from 0: 3 is the summary, 4 the body and 6 the hints.
        QCOMPARE(notify.first().at(3).toString(), QStringLiteral("Expired Alarm"));
        QCOMPARE(notify.first().at(4).toString(), QStringLiteral("Unit 7 check"));
        QVariantMap hints;
        // The hints arrive as a still packed D-Bus map and have to be streamed into a QVariantMap
        // before a key can be looked up. Urgency 2 is the critical level.
        notify.first().at(6).value<QDBusArgument>() >> hints;
        QCOMPARE(hints.value(QStringLiteral("urgency")).toInt(), 2);
        QVERIFY(daemon.MethodCalls(QStringLiteral("CloseNotification")).isEmpty());

        Click(OpenAlarmWindows(window.get()).first(), "cmdStop");
        QList<QVariantList> closed;
        QTRY_COMPARE((closed = daemon.MethodCalls(QStringLiteral("CloseNotification"))).size(), 1);
        QCOMPARE(closed.first().first().toUInt(), 1u); // the daemon's number of the notice
        window.reset();
    }
};

QTEST_MAIN(TestRingingNotices)
#include "test_ringingnotices.moc"
