/*
 * Runs single time synchronisation attempts against test doubles for the network, the clock, the
 * clock setter and the message boxes, and checks both the shared state and the order of what is
 * reported. A test fills in env.state.settings, builds an Attempt, calls Start, and then plays the
 * outside world by hand with Answer, FailLookup, TimeoutTick or Cancel, so no test waits a real
 * minute. The settings and SyncBusy, SyncOk and OwnClockSetAtMs live in env.state, which the
 * attempt writes and the tests read back. Settings have to be in place before Start, and queued
 * message answers before the reply that raises the question.
 */
#include "core/DateTexts.h"
#include "support/TestEnvironment.h"
#include "sync/SyncAttempt.h"

#include <QTest>
#include <QTimer>

namespace {

QDateTime At(int h, int m, int s = 0) { return QDateTime(QDate(2026, 1, 6), QTime(h, m, s)); }

// Compared character for character with what Failed reports, so the wording and the \r must change
// here and in the attempt together.
const QString Unreachable = QStringLiteral("Unable to connect to site.\rCheck site address or Intenet connection");

// One attempt on the test's doubles, with what it reports written down in order.
struct Attempt {
    // The connections capture this and env, so env has to outlive the Attempt. They are made
    // before Start, because a request can fail inside Start itself.
    explicit Attempt(TestEnvironment& env) : platform(env.MakePlatform()), attempt(platform, env.state)
    {
        // The handler stores a new LastSync at once, and the retry text of a failure is worked out
        // after it: 1/7/2026 9:15 plus 24 hours gives the "1/8/2026 09:15" expected below. Were
        // the failure reported before the postponement, that text would show another time.
        QObject::connect(&attempt, &SyncAttempt::PostponeRequested, [this, &env](int minutes) {
            events << QStringLiteral("postpone %1").arg(minutes);
            env.state.settings.LastSync = QStringLiteral("1/7/2026 9:15:00 AM"); // as the schedule would
        });
        // The offset is read from the settings while the signal is delivered, so "offset 3" also
        // proves that the setting is stored before the signal goes out.
        QObject::connect(&attempt, &SyncAttempt::OffsetChanged,
                         [this, &env] { events << QStringLiteral("offset %1").arg(env.state.settings.InetMinOffset); });
        QObject::connect(&attempt, &SyncAttempt::TimeSet, [this] { events << QStringLiteral("time set"); });
        QObject::connect(&attempt, &SyncAttempt::Failed, [this](const QString& text) { events << text; });
        QObject::connect(&attempt, &SyncAttempt::Ended, [this] { events << QStringLiteral("ended"); });
    }

    // Found by object name among the attempt's children; renaming the timer or giving it no parent
    // makes this null.
    QTimer* Timeout() { return attempt.findChild<QTimer*>(QStringLiteral("Timer1")); }

    // Has to stay above attempt: members are constructed in the order of declaration, and attempt
    // is built from platform.
    Platform platform;
    SyncAttempt attempt;
    QStringList events;
};

} // namespace

class TestSyncAttempt : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test. The expected texts have month-first dates with AM and PM,
    // so they hold only under a fixed locale.
    void initTestCase() { PinLocale(); }

    // With AutoSync on, the computer keeps its own hour and minute: whole minutes of difference go
    // into InetMinOffset and only the seconds are corrected on the clock.
    void internetClockKeepsTheWholeMinutesAsOffset()
    {
        TestEnvironment env;
        env.state.settings.AutoSync = true;
        env.state.settings.SyncSite = QStringLiteral("time.example.org");
        env.clock.Set(QDateTime(QDate(2026, 1, 6), QTime(10, 0, 20)));
        // Gives the steady clock a value other than zero, so that the 7000 expected in
        // OwnClockSetAtMs cannot come from a field left at 0.
        env.clock.AdvanceMs(7000); // the steady clock has run a while
        Attempt t(env);
        t.attempt.Start(true);
        QCOMPARE(env.timeClient.started, QStringList{"time.example.org"});
        QVERIFY(env.state.SyncBusy);
        QVERIFY(!env.state.SyncOk);
        QVERIFY(t.attempt.Running());
        QCOMPARE(t.Timeout()->interval(), 60000);
        QVERIFY(t.Timeout()->isActive());

        env.timeClient.Answer(At(10, 3, 50));
        // From 10:00:20 to 10:03:50 the minute changes three times, hence offset 3. The clock is
        // asked for 10:00:50: its own hour and minute with the server's seconds.
        QCOMPARE(env.clockSetter.requested, QList<QDateTime>{At(10, 0, 50)});
        QCOMPARE(t.events, (QStringList{"offset 3", "time set", "ended"}));
        // The clock change that follows is known as the program's own.
        QCOMPARE(env.state.OwnClockSetAtMs, std::optional<qint64>(7000));
        QVERIFY(env.state.SyncOk);
        QVERIFY(!env.state.SyncBusy);
        // LastSync takes the server's 10:03:50, not the 10:00:50 put on the computer's clock.
        QCOMPARE(env.state.settings.LastSync, GeneralDateText(At(10, 3, 50)));
        QVERIFY(!t.attempt.Running());
        QVERIFY(!t.Timeout()->isActive());
    }

    void computerClockChangeAboveFiveMinutesIsAsked_data()
    {
        QTest::addColumn<bool>("set");
        QTest::newRow("accepted") << true;
        QTest::newRow("declined") << false;
    }
    // AutoSync is not switched on here, so the computer's clock itself is to take the server's
    // time. From 10:00:30 to 10:06:10 is 5 min 40 s, enough for the operator to be asked first.
    void computerClockChangeAboveFiveMinutesIsAsked()
    {
        QFETCH(bool, set);
        TestEnvironment env;
        env.clock.Set(At(10, 0, 30));
        Attempt t(env);
        bool timeoutStoppedWhileAsked = false;
        // Called while the question is on screen. The timeout must be stopped by then, or a slow
        // reader would have the attempt ended under the open question.
        env.messages.whileOpen = [&] {
            timeoutStoppedWhileAsked = !t.Timeout()->isActive();
            env.clock.AdvanceMs(20000); // the operator reads the question
        };
        // Queued before the reply, because the question is put and answered inside the Answer call
        // below.
        env.messages.QueueAnswer(set ? MessageAnswer::Ok : MessageAnswer::Cancel);
        t.attempt.Start(false);
        env.timeClient.Answer(At(10, 6, 10));

        QCOMPARE(env.messages.Shown().size(), 1);
        QCOMPARE(env.messages.Shown().first().buttons, MessageButtons::OkCancel);
        QVERIFY(timeoutStoppedWhileAsked);
        // The server's time now, not that of its reply 20 seconds ago.
        QCOMPARE(env.clockSetter.requested, set ? QList<QDateTime>{At(10, 6, 30)} : QList<QDateTime>{});
        // Declining is no failure: there is no error text and no postponement, only "ended", and
        // SyncOk stays false.
        QCOMPARE(t.events, set ? (QStringList{"time set", "ended"}) : QStringList{"ended"});
        QCOMPARE(env.state.SyncOk, set);
        QVERIFY(!env.state.SyncBusy);
        QCOMPARE(env.state.settings.InetMinOffset, QString());
        // The steady time of the setting itself, after the 20 seconds of reading, not the 0 at
        // which the reply came. A later clock change is judged by its distance from this value.
        QCOMPARE(env.state.OwnClockSetAtMs, set ? std::optional<qint64>(20000) : std::nullopt);
    }

    void aClockNotSetIsReportedAndNotAchieved_data()
    {
        QTest::addColumn<bool>("internetClock");
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<QStringList>("events");
        const QString notSet = QStringLiteral("The computer's clock was not set.\rNo permission.");
        const QString minutesKept =
            notSet + QStringLiteral("\rThe minutes of difference are kept; the clock may be up to a minute off.");
        // The offset is stored before the clock is set and a refusal does not take it back, so
        // "offset 3" comes first and the text says that the minutes are kept. The operator's row
        // has neither postponement nor retry time.
        QTest::newRow("internet clock, automatic")
            << true << true
            << QStringList{"offset 3", "postpone 15", minutesKept + "\rWill try again at: 1/8/2026 09:15", "ended"};
        QTest::newRow("internet clock, operator") << true << false << QStringList{"offset 3", minutesKept, "ended"};
        QTest::newRow("computer's clock") << false << false << QStringList{notSet, "ended"};
    }
    void aClockNotSetIsReportedAndNotAchieved()
    {
        QFETCH(bool, internetClock);
        QFETCH(bool, automatic);
        QFETCH(QStringList, events);
        TestEnvironment env;
        env.state.settings.AutoSync = internetClock;
        env.state.settings.AutoSyncHrs = 24;
        env.state.settings.LastSync = QStringLiteral("1/5/2026 9:00:00 AM");
        env.clock.Set(At(10, 0, 20));
        // A failure text makes the setter refuse. The attempt puts the same words after its own
        // first sentence.
        env.clockSetter.failure = QStringLiteral("No permission.");
        Attempt t(env);
        t.attempt.Start(automatic);
        env.timeClient.Answer(At(10, 3, 50));
        QCOMPARE(env.clockSetter.requested.size(), 1);
        QCOMPARE(t.events, events);
        QVERIFY(!env.state.SyncOk);
        QVERIFY(!env.state.SyncBusy);
        QVERIFY(!env.state.OwnClockSetAtMs); // a refused setting changed no clock
        // Not saved as a synchronisation; an automatic attempt is postponed as after a timeout.
        QCOMPARE(env.state.settings.LastSync,
                 automatic ? QStringLiteral("1/7/2026 9:15:00 AM") : QStringLiteral("1/5/2026 9:00:00 AM"));
    }

    void timeoutEndsTheAttempt_data()
    {
        QTest::addColumn<int>("connection");
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QStringList>("events");
        const QString postponed = Unreachable + "\rWill try again at: 1/8/2026 09:15";
        // A direct connection gives up at the first tick, dial-up only at the fourth. "postpone"
        // precedes the error text because that text names the new time.
        QTest::newRow("direct, automatic") << 0 << true << 1 << QStringList{"postpone 15", postponed, "ended"};
        QTest::newRow("direct, operator") << 0 << false << 1 << QStringList{Unreachable, "ended"};
        QTest::newRow("dial-up, automatic") << 1 << true << 4 << QStringList{"postpone 15", postponed, "ended"};
        QTest::newRow("dial-up, operator") << 1 << false << 4 << QStringList{Unreachable, "ended"};
    }
    void timeoutEndsTheAttempt()
    {
        QFETCH(int, connection);
        QFETCH(bool, automatic);
        QFETCH(int, ticks);
        QFETCH(QStringList, events);
        TestEnvironment env;
        env.state.settings.AutoSync = true;
        env.state.settings.AutoSyncHrs = 24;
        env.state.settings.Connection = static_cast<std::int16_t>(connection);
        Attempt t(env);
        t.attempt.Start(automatic);
        // Runs ticks - 1 times: three silent ticks for dial-up, none for a direct connection.
        for (int tick = 1; tick < ticks; ++tick) {
            t.attempt.TimeoutTick();
            QVERIFY(t.events.isEmpty());
            QVERIFY(env.state.SyncBusy);
        }
        t.attempt.TimeoutTick();
        QCOMPARE(t.events, events);
        QCOMPARE(env.timeClient.cancels, 1);
        QVERIFY(!env.state.SyncBusy);
        QVERIFY(!env.state.SyncOk);
        QVERIFY(!t.Timeout()->isActive());

        env.timeClient.Answer(At(10, 3)); // too late: not wanted any more
        QVERIFY(env.clockSetter.requested.isEmpty());
        QCOMPARE(t.events, events);
    }

    void aRequestThatCannotStartIsReported_data()
    {
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<bool>("foundByLookup");
        QTest::newRow("automatic") << true << false;
        QTest::newRow("operator") << false << false;
        QTest::newRow("unknown name, automatic") << true << true;
        QTest::newRow("unknown name, operator") << false << true;
    }
    void aRequestThatCannotStartIsReported()
    {
        QFETCH(bool, automatic);
        QFETCH(bool, foundByLookup);
        TestEnvironment env;
        env.state.settings.AutoSync = true;
        const QString failure = QStringLiteral("no.such.host: Host not found");
        // The two ways to fail: startError is reported from within Start, whereas a failed lookup
        // arrives later, when the attempt is already running. Both must end in the same reports.
        if (!foundByLookup)
            env.timeClient.startError = failure;
        Attempt t(env);
        t.attempt.Start(automatic);
        if (foundByLookup) {
            QVERIFY(t.events.isEmpty());
            env.timeClient.FailLookup(failure);
        }
        // Here the error text comes before "postpone", the reverse of a timeout, as it names no
        // time for the next try.
        QStringList expected{QStringLiteral("Syncronization not completed because of the following error: \r\r") +
                             failure + QStringLiteral("\r\rPlease check your Internet connection or clock site")};
        if (automatic)
            expected << QStringLiteral("postpone 15");
        expected << QStringLiteral("ended");
        QCOMPARE(t.events, expected);
        QVERIFY(!env.state.SyncBusy);
        QVERIFY(!t.attempt.Running());
        QVERIFY(!t.Timeout()->isActive());
    }

    // Cancelling an automatic attempt postpones it without any error text. The network request is
    // cancelled once, and a reply that still arrives sets no clock and reports nothing.
    void cancelPostponesAndDropsTheLateAnswer()
    {
        TestEnvironment env;
        env.state.settings.AutoSync = true;
        Attempt t(env);
        t.attempt.Start(true);
        t.attempt.Cancel();
        // Ended: the button is painted for an attempt not achieved.
        QCOMPARE(t.events, (QStringList{"postpone 15", "ended"}));
        QVERIFY(!env.state.SyncOk);
        QVERIFY(!env.state.SyncBusy);
        QVERIFY(!t.attempt.Running());
        QCOMPARE(env.timeClient.cancels, 1);
        QVERIFY(!t.Timeout()->isActive());

        env.timeClient.Answer(At(10, 3));
        QVERIFY(env.clockSetter.requested.isEmpty());
        QCOMPARE(t.events, (QStringList{"postpone 15", "ended"}));
        QVERIFY(!env.state.SyncOk);
    }

    // One SyncAttempt object is started twice over dial-up. If the count of ticks were not reset
    // by Start, the second round would end at its first tick instead of its fourth.
    void everyAttemptHasItsOwnTimeout()
    {
        TestEnvironment env;
        env.state.settings.Connection = 1;
        Attempt t(env);
        for (int attempt = 1; attempt <= 2; ++attempt) {
            // Drops the first round's reports, which would otherwise fail the isEmpty check below.
            t.events.clear();
            t.attempt.Start(false);
            for (int tick = 0; tick < 3; ++tick)
                t.attempt.TimeoutTick();
            QVERIFY(t.events.isEmpty());
            t.attempt.TimeoutTick();
            QCOMPARE(t.events, (QStringList{Unreachable, "ended"}));
        }
        QCOMPARE(env.timeClient.started.size(), 2);
    }
};

// Creates the application object that a running QTimer depends on.
QTEST_MAIN(TestSyncAttempt)
#include "test_syncattempt.moc"
