/*
 * Exercises clock synchronisation from its triggers, which are the button, the minute tick, the
 * start of the program and a change of the computer's clock, to its results: the clock set, the
 * minutes kept as offset, the time of the next attempt and the report of a failure. With the fake
 * time client a test starts an attempt and then supplies the answer, refusal or failure itself;
 * other tests connect a real client to a local server. The environment's state, the button and the
 * message window are then compared. Clock and settings must be in place before the main window
 * loads, because loading can already start an attempt.
 */
#include "core/DateTexts.h"
#include "platform/clock/SystemClockSetter.h"
#include "support/ChronyServer.h"
#include "support/FakeSystemEvents.h"
#include "support/MockTimedate.h"
#include "support/ScriptedTimeServer.h"
#include "support/TestEnvironment.h"
#include "sync/SntpClient.h"
#include "sync/SyncAttempt.h"
#include "sync/SyncSchedule.h"
#include "ui/main/frmMain.h"
#include "ui/sync/SyncController.h"
#include "ui/sync/frmAutoSync.h"
#include "ui/widgets/Painting.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

// The button's background as BackColorOf reports it. Green goes with an achieved synchronisation;
// Red covers a failed attempt and one that is still running.
constexpr int Green = 12648384;
constexpr int Red = 255;

// A local time in January 2026. The tests stay within a few days, so the day of the month is
// enough to tell them apart.
QDateTime At(int day, int h, int m, int s = 0) { return QDateTime(QDate(2026, 1, day), QTime(h, m, s)); }

// Settings of the General section for one test, then the program started at `now`.
std::unique_ptr<frmMain> Start(TestEnvironment& env, const QDateTime& now, const QMap<QString, QString>& general)
{
    // The clock comes first and the window last: a LastSync that is already due makes the load
    // itself start an attempt, measured by this time.
    env.clock.Set(now);
    for (auto it = general.begin(); it != general.end(); ++it)
        env.store.Write(QStringLiteral("General"), it.key(), it.value());
    return env.LoadMainWindow();
}

frmAutoSync* SyncWindow(QWidget* window) { return window->findChild<frmAutoSync*>(QStringLiteral("frmAutoSync")); }
QWidget* MessageWindow(QWidget* window) { return window->findChild<QWidget*>(QStringLiteral("frmMessage")); }
QString Text(QWidget* window, const char* label) { return Control<QLabel>(window, QLatin1String(label))->text(); }
int ButtonColour(QWidget* window) { return BackColorOf(Control(window, "cmdSync")); }
QString Tip(QWidget* window) { return Control(window, "cmdSync")->toolTip(); }
// The message window may not exist yet, and after OK it can remain as a hidden child, so both its
// presence and its visibility are asked.
bool MessageShown(QWidget* window) { return MessageWindow(window) && MessageWindow(window)->isVisible(); }
// On the screen as the window system has it, whatever the widget believes.
bool OnScreen(QWidget* window)
{
    return window->isVisible() || (window->windowHandle() && window->windowHandle()->isVisible());
}

// The test's adapters with a real time client and clock setter in place of the doubles.
Platform WithAdapters(TestEnvironment& env, ClockSetter& clockSetter, TimeClient& timeClient)
{
    // The fields are filled by position, so this list has to follow the order in Platform. Two
    // entries differ from the environment's own: the clock setter and the time client. The tests
    // declare these two before the window, so they are destroyed after it.
    const Platform p = env.MakePlatform();
    return Platform{p.store,       p.clock,     p.messages,      p.dialogs,        p.help,
                    p.player,      p.startup,   p.programFolder, p.logbookFolder,  p.scratchFolder,
                    p.launcher,    clockSetter, p.dialUp,        timeClient,       p.printer,
                    p.lastRunning, p.journal,   p.ringing,       p.waitingEntries, p.notifications};
}

// The fake clock reads what the real one read a moment ago: the time client
// measures against the real one.
void ClockAtRealTime(TestEnvironment& env) { env.clock.Set(QDateTime::currentDateTime()); }

// As a window manager does: the window gets the activation, and the test waits for it.
bool Activate(QWidget* window)
{
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

const QString DialUpQuestion = QStringLiteral("Internet Dial-Up connection not active.\rProceed to connect?");
const QString LeapAlarm = QStringLiteral("The server's clock is not synchronised (leap indicator 3)");
const QString Unreachable = QStringLiteral("Unable to connect to site.\nCheck site address or Intenet connection");

// Internet clock, last synchronised a day and a minute before 10:00 on 6 January.
const QMap<QString, QString> DueInternetClock{{"AutoSync", "-1"}, {"LastSync", "1/5/2026 9:59:00 AM"}};

} // namespace

class TestSync : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { PinLocale(); }

    // Not by colour alone: a mark that differs in shape, and words for a screen reader.
    void theButtonSaysItsStateNotByColourAlone()
    {
        TestEnvironment env;
        auto window = Start(env, At(6, 13, 5, 42), {{"AutoSync", "-1"}, {"LastSync", "1/6/2026 8:00:00 AM"}});
        auto* button = Control<QPushButton>(window.get(), "cmdSync");
        QVERIFY(!button->icon().isNull());
        // Rendered before the click, because the failed attempt changes the button's icon and the
        // two marks are compared as images.
        const QImage achievedMark = button->icon().pixmap(button->iconSize()).toImage();
        QVERIFY(button->accessibleDescription().startsWith("Synchronized. Next Sync: 1/7/2026 08:00"));

        // Makes the request fail as it starts, so the attempt is over and the button red when the
        // click returns.
        env.timeClient.startError = QStringLiteral("Host not found");
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(ButtonColour(window.get()), Red);
        QVERIFY(button->accessibleDescription().startsWith("Not synchronized: the last attempt failed. Next Sync: "));
        QVERIFY(button->icon().pixmap(button->iconSize()).toImage() != achievedMark);
        QCOMPARE(button->text(), QStringLiteral("Clock Sync"));
    }

    void startUpPaintsTheButtonWithTheNextTime()
    {
        TestEnvironment env;
        auto window = Start(env, At(6, 13, 5, 42), {{"AutoSync", "-1"}, {"LastSync", "1/6/2026 8:00:00 AM"}});
        QCOMPARE(ButtonColour(window.get()), Green);
        // LastSync plus the 24 hours between attempts: 8:00 on the 6th gives 8:00 on the 7th. With
        // that still ahead at 13:05, the start counts as synchronised and asks no server.
        QCOMPARE(Tip(window.get()), QStringLiteral("Next Sync: 1/7/2026 08:00"));
        QCOMPARE(Control<QPushButton>(window.get(), "cmdSync")->text(), QStringLiteral("Clock Sync"));
        QVERIFY(env.state.SyncOk);
        QVERIFY(!env.state.SyncBusy);
        QVERIFY(env.timeClient.started.isEmpty());
    }

    void theScheduleStartsAnAttemptWhenDue()
    {
        TestEnvironment env;
        auto window = Start(env, At(6, 13, 5, 42), {{"AutoSync", "-1"}, {"LastSync", "1/6/2026 8:00:00 AM"}});
        // 08:00 tomorrow by the displayed clock (one minute ahead of the computer).
        env.state.settings.InetMinOffset = QStringLiteral("1");
        // With the offset of 1 minute the displayed clock reads 7:59 here, a minute short of the
        // time due. At 7:59 by the computer it reads 8:00, and the attempt starts.
        env.clock.Set(At(7, 7, 58, 0));
        window->Tick();
        QVERIFY(env.timeClient.started.isEmpty());
        env.clock.Set(At(7, 7, 59, 0));
        window->Tick();
        QCOMPARE(env.timeClient.started, QStringList{"time.nist.gov"});
        frmAutoSync* sync = SyncWindow(window.get());
        QVERIFY(sync->isVisible());
        QVERIFY(sync->AutoUpdate);
        QCOMPARE(sync->windowTitle(), QStringLiteral(" "));
        QCOMPARE(Text(sync, "lblMessage"), QStringLiteral("Veltrane - now synchronizing clock with: time.nist.gov"));
        QCOMPARE(Text(sync, "lblStatus"), QStringLiteral("Connecting ..."));
        QCOMPARE(Control<QPushButton>(sync, "cmdCancel")->text(), QStringLiteral("Cancel"));
        QVERIFY(Control<QLabel>(sync, "Image1")->pixmap().width() > 0);
        // One tick a minute while the attempt runs; the timeout is counted in these ticks.
        QCOMPARE(Control<QTimer>(sync, "Timer1")->interval(), 60000);
        QVERIFY(Control<QTimer>(sync, "Timer1")->isActive());
        QVERIFY(env.state.SyncBusy);
        // A running attempt already counts as not achieved; SyncOk returns only with a clock that
        // was set.
        QVERIFY(!env.state.SyncOk);
    }

    void aDueAttemptStartsAtStartUpAndNotWithoutTheInternetClock_data()
    {
        QTest::addColumn<QString>("autoSync");
        QTest::addColumn<bool>("started");
        QTest::newRow("internet clock") << "-1" << true;
        QTest::newRow("computer's clock") << "0" << false;
    }
    void aDueAttemptStartsAtStartUpAndNotWithoutTheInternetClock()
    {
        QFETCH(QString, autoSync);
        QFETCH(bool, started);
        TestEnvironment env;
        auto window = Start(env, At(6, 10, 0), {{"AutoSync", autoSync}, {"LastSync", "1/5/2026 9:59:00 AM"}});
        // LastSync is 24 hours and 1 minute old, so the attempt is due at the load. With the
        // computer's clock as the source, the schedule starts none, however old LastSync is.
        QCOMPARE(env.timeClient.started.size(), started ? 1 : 0);
        QCOMPARE(env.state.SyncBusy, started);
        env.clock.Set(At(6, 10, 1));
        window->Tick();
        QCOMPARE(env.timeClient.started.size(), started ? 1 : 0); // one attempt at a time
    }

    void theNoticeOfOurOwnSettingStartsNoSecondAttempt()
    {
        TestEnvironment env;
        FakeSystemEvents events;
        auto window = Start(env, At(6, 10, 0, 20), DueInternetClock);
        window->AttachSysInfo(events);
        QCOMPARE(env.timeClient.started.size(), 1);
        // The answer is 3 minutes ahead, below the limit for a question, so the clock is set at
        // once and the attempt ends within this call.
        env.timeClient.Answer(At(6, 10, 3, 50));
        QCOMPARE(env.clockSetter.requested.size(), 1);
        QVERIFY(!env.state.SyncBusy);

        // The computer's notice of the change comes through the event loop once the attempt is over.
        env.clock.AdvanceMs(300);
        // Only 300 ms after the program's own setting, this notice is taken as the echo of that
        // setting. Treating it as a foreign change would start another request, whose setting
        // would bring another notice.
        emit events.ClockChanged();
        QCOMPARE(env.timeClient.started.size(), 1);
        QVERIFY(!env.state.SyncBusy);

        // Someone else sets the clock a minute later: the minutes are measured again,
        // once the hour since the request is over.
        env.clock.AdvanceMs(60000);
        emit events.ClockChanged();
        QCOMPARE(env.timeClient.started.size(), 1);
        QVERIFY(!env.state.SyncBusy);
        QCOMPARE(Tip(window.get()), QStringLiteral("Next Sync: 11:03")); // the displayed clock, 3 minutes on
        // The first request went out at 0 ms on the steady clock, and the two advances above make
        // it 60300. Whole minutes take it to 3540300, still inside the hour, with no second
        // request. The minute after the loop brings 3600300, and the request follows.
        while (env.clock.SteadyMs() + 60000 < 3600000) {
            env.clock.AdvanceMs(60000);
            window->Tick();
            QCOMPARE(env.timeClient.started.size(), 1);
        }
        env.clock.AdvanceMs(60000);
        window->Tick();
        QCOMPARE(env.timeClient.started.size(), 2);
        QVERIFY(env.state.SyncBusy);
    }

    // Twenty changes of the computer clock in ten minutes: the server hears one
    // request, and the next when the hour is over. The operator's Clock Sync asks at once.
    void clockChangesAskTheServerOnceAnHour()
    {
        ScriptedTimeServer server;
        // 90 seconds ahead stays below the five minutes that would raise a question and stop the
        // run.
        server.goodAheadS = 90;
        TestEnvironment env;
        SntpClient client;
        FakeSystemEvents events;
        ClockAtRealTime(env);
        env.store.Write("General", "AutoSync", "-1");
        env.store.Write("General", "SyncSite", server.Address());
        // Ten minutes old against an interval of 24 hours, so loading the window sends no request
        // and the count starts at 0.
        env.store.Write("General", "LastSync", GeneralDateText(env.clock.Now().addSecs(-600))); // not due
        frmMain window(WithAdapters(env, env.clockSetter, client), env.state);
        window.Form_Load();
        window.AttachSysInfo(events);
        QCOMPARE(server.requests, 0);

        // 20 changes of 30 seconds make ten minutes. The first change, at 30000 ms on the steady
        // clock, sends the one request; the other 19 fall inside its hour.
        for (int change = 0; change < 20; ++change) {
            env.clock.AdvanceMs(30000);
            emit events.ClockChanged();
            QTRY_VERIFY(!env.state.SyncBusy);
            window.Tick();
            QCOMPARE(server.requests, 1);
        }
        QVERIFY(env.state.SyncOk);
        // The spy sees signals from here on. wait() returns false when the 300 ms pass without
        // one, which is the result wanted.
        QSignalSpy requests(&server, &ScriptedTimeServer::Requested);
        QVERIFY(!requests.wait(300)); // a request on its way would have come by now
        QCOMPARE(server.requests, 1);

        // The hour from the first request ends 50 minutes on.
        env.messages.QueueAnswer(MessageAnswer::Cancel); // the clocks, an hour on, would move far
        // The hour ends at 3630000 ms. The loop sets out from 600000 in steps of 60000, so the
        // tick at 3600000 is still too early and the one at 3660000 sends the request. The count
        // is compared before each step, so the last tick is checked below.
        while (env.clock.SteadyMs() < 30000 + 3600000) {
            QCOMPARE(server.requests, 1);
            env.clock.AdvanceMs(60000);
            window.Tick();
        }
        QTRY_COMPARE(server.requests, 2);
        QTRY_VERIFY(!env.state.SyncBusy);

        // An operator's attempt is not held to the hour: it goes out although the previous request
        // has only just been answered.
        window.Sync().StartSync(false);
        QTRY_COMPARE(server.requests, 3);
        QTRY_VERIFY(!env.state.SyncBusy);
    }

    void aLastSyncFarAheadCountsAsDue()
    {
        // Stored by a clock that was a year fast once: the schedule does not wait for it.
        TestEnvironment env;
        auto window = Start(env, At(6, 10, 0), {{"AutoSync", "-1"}, {"LastSync", "1/6/2027 9:59:00 AM"}});
        QCOMPARE(env.timeClient.started.size(), 1);
        QVERIFY(env.state.SyncBusy);
    }

    void internetClockKeepsTheMinutesAsOffset()
    {
        TestEnvironment env;
        auto window = Start(env, At(6, 10, 0, 20), DueInternetClock);
        QCOMPARE(ButtonColour(window.get()), Red); // running
        const QDateTime server = At(6, 10, 3, 50);
        env.timeClient.Answer(server);

        // The difference is split in two. 10:03 against 10:00 gives 3 whole minutes, kept as the
        // offset, and the computer's clock takes the rest: 10:03:50 less 3 minutes is 10:00:50.
        // The displayed clock adds the offset again and shows 10:03.
        QCOMPARE(env.clockSetter.requested, QList<QDateTime>{At(6, 10, 0, 50)});
        QCOMPARE(env.state.settings.InetMinOffset, QStringLiteral("3"));
        QCOMPARE(Text(window.get(), "lblClock1(1)"), QStringLiteral("10:03")); // Pacific, the local zone
        QCOMPARE(Text(SyncWindow(window.get()), "lblStatus"), QStringLiteral("Time set"));
        // The server's time is stored and not the computer's, so the next attempt is counted from
        // the displayed clock: 10:03 a day later.
        QCOMPARE(env.state.settings.LastSync, GeneralDateText(server));
        QVERIFY(env.state.SyncOk);
        QVERIFY(!env.state.SyncBusy);
        // The moment of the program's own setting, kept so that the system's notice of it can be
        // told from a change made by someone else.
        QVERIFY(env.state.OwnClockSetAtMs);
        QVERIFY(!SyncWindow(window.get())->isVisible());
        QVERIFY(!Control<QTimer>(SyncWindow(window.get()), "Timer1")->isActive());
        QCOMPARE(ButtonColour(window.get()), Green);
        QCOMPARE(Tip(window.get()), QStringLiteral("Next Sync: 1/7/2026 10:03"));
        QVERIFY(!MessageShown(window.get()));
    }

    void computerClockIsSetAskingAboveFiveMinutes_data()
    {
        QTest::addColumn<QDateTime>("computer");
        QTest::addColumn<QDateTime>("server");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QDateTime>("set");
        // The minutes the two clocks show are compared, not the elapsed seconds: 10:04 against
        // 10:00 counts as 4, although the times lie 3 min 40 s apart.
        QTest::newRow("4 minutes: set without asking")
            << At(6, 10, 0, 30) << At(6, 10, 4, 10) << false << At(6, 10, 4, 10);
        // 10:06 against 10:00 is 6 and so above the limit, while the seconds come to 5 min 40 s.
        QTest::newRow("6 minutes: asked") << At(6, 10, 0, 30) << At(6, 10, 6, 10) << true << At(6, 10, 6, 10);
        // 9:55 against 10:00 is exactly 5, and the question comes above 5. The 5 min 20 s between
        // the times do not matter.
        QTest::newRow("5 minutes back: not asked") << At(6, 10, 0, 30) << At(6, 9, 55, 10) << false << At(6, 9, 55, 10);
        QTest::newRow("23:58 against 00:01: asked") << At(6, 23, 58) << At(7, 0, 1) << true << At(7, 0, 1);
    }
    void computerClockIsSetAskingAboveFiveMinutes()
    {
        QFETCH(QDateTime, computer);
        QFETCH(QDateTime, server);
        QFETCH(bool, asked);
        QFETCH(QDateTime, set);
        TestEnvironment env;
        auto window = Start(env, computer, {});
        // With the computer's clock as the source, the schedule starts no attempt, so the test
        // asks as the operator would.
        window->Sync().StartSync(false);
        env.messages.Clear();
        env.messages.whileOpen = [&] { env.clock.AdvanceMs(20000); }; // the question stays open 20 s
        env.timeClient.Answer(server);
        QCOMPARE(env.messages.Shown().size(), asked ? 1 : 0);
        if (asked) {
            const MessageBoxRequest& box = env.messages.Shown().first();
            QCOMPARE(box.title, QStringLiteral("Veltrane"));
            QCOMPARE(box.text,
                     QStringLiteral("Time difference is greater than 5 minutes.\rPress OK to accept. If you are "
                                    "connected to\rnetwork press Cancel to avoid potential connection\rproblems."));
            QCOMPARE(box.buttons, MessageButtons::OkCancel);
            QCOMPARE(box.icon, MessageIcon::Warning);
        }
        // After the question, the server's time of now: its reply plus the time the question was open.
        QCOMPARE(env.clockSetter.requested, QList<QDateTime>{asked ? set.addSecs(20) : set});
        // In this mode the computer's clock takes the whole difference, so no minutes remain for
        // the offset.
        QCOMPARE(env.state.settings.InetMinOffset, QStringLiteral("0"));
        QVERIFY(env.state.SyncOk);
        QVERIFY(!env.state.SyncBusy);
    }

    void internetClockAsksBeforeMovingTheClocksAboveFiveMinutes_data()
    {
        QTest::addColumn<QString>("offset"); // minutes the displayed clock is ahead before the answer
        QTest::addColumn<QDateTime>("server");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("newOffset");
        // The computer reads 10:00:20 on 6 January.
        QTest::newRow("3 minutes ahead: taken") << "0" << At(6, 10, 3, 50) << false << "3";
        // The limit itself is still taken without a question, in this direction too: 9:55 less
        // 10:00 is -5.
        QTest::newRow("5 minutes back: taken") << "0" << At(6, 9, 55, 10) << false << "-5";
        QTest::newRow("6 minutes ahead: asked") << "0" << At(6, 10, 6, 50) << true << "6";
        // The answer is measured against the displayed clock, which is the computer's time plus
        // the offset. With 60 it shows 11:00, so 11:01 moves it by 1 minute and the offset becomes
        // 61. In the next row 10:01 moves the same clock back by 59 minutes, hence the question.
        QTest::newRow("an hour that the offset already holds: taken") << "60" << At(6, 11, 1, 50) << false << "61";
        QTest::newRow("the offset's hour lost: asked") << "60" << At(6, 10, 1, 50) << true << "1";
        // The date takes part in the difference: a day later at the same time of day is 1440
        // minutes and not 0.
        QTest::newRow("same time of day, a day later: asked") << "0" << At(7, 10, 0, 50) << true << "1440";
        // 3652 days of 1440 minutes are 5258880, and the half day adds 720: 5259600.
        QTest::newRow("3652.5 days ahead: asked")
            << "0" << At(6, 10, 0, 50).addDays(3652).addSecs(12 * 3600) << true << "5259600";
        // The years from 2016 to 2026 hold three leap days, in 2016, 2020 and 2024. That makes
        // 3653 days, and 3653 * 1440 = 5260320.
        QTest::newRow("ten years behind: asked") << "0" << At(6, 10, 0, 50).addYears(-10) << true << "-5260320";
    }
    void internetClockAsksBeforeMovingTheClocksAboveFiveMinutes()
    {
        QFETCH(QString, offset);
        QFETCH(QDateTime, server);
        QFETCH(bool, asked);
        QFETCH(QString, newOffset);
        // Each row runs with both answers, each time in a fresh environment. Where no question is
        // expected the queued answer goes unused, and the two rounds must end alike.
        for (const MessageAnswer answer : {MessageAnswer::Ok, MessageAnswer::Cancel}) {
            TestEnvironment env;
            auto window = Start(env, At(6, 10, 0, 20),
                                {{"AutoSync", "-1"}, {"InetMinOffset", offset}, {"LastSync", "1/5/2026 9:59:00 AM"}});
            QVERIFY(env.state.SyncBusy);
            // Read before the answer: a declined change has to leave LastSync as it is, without
            // the postponement that follows a failure.
            const QString lastSync = env.state.settings.LastSync;
            env.messages.Clear();
            env.messages.QueueAnswer(answer);
            env.timeClient.Answer(server);
            QCOMPARE(env.messages.Shown().size(), asked ? 1 : 0);
            if (asked)
                QCOMPARE(env.messages.Shown().first().text,
                         QStringLiteral("Time difference is greater than 5 minutes.\rPress OK to accept. If you are "
                                        "connected to\rnetwork press Cancel to avoid potential connection\rproblems."));
            const bool taken = !asked || answer == MessageAnswer::Ok;
            QCOMPARE(env.state.settings.InetMinOffset, taken ? newOffset : offset);
            QCOMPARE(env.state.SyncOk, taken);
            QCOMPARE(env.state.settings.LastSync, taken ? GeneralDateText(server) : lastSync);
            QCOMPARE(env.clockSetter.requested.size(), taken ? 1 : 0);
            QCOMPARE(ButtonColour(window.get()), taken ? Green : Red);
            QVERIFY(!env.state.SyncBusy);
            QVERIFY(!SyncWindow(window.get())->isVisible());
            QVERIFY(!MessageShown(window.get())); // declined is not a failure to report
        }
    }

    void internetClockAsksOnTheScriptedServer()
    {
        // A server ten years ahead, over the network: nothing moves until the operator agrees.
        ScriptedTimeServer server;
        server.goodAheadS = qint64(3652) * 86400;
        TestEnvironment env;
        SntpClient client;
        ClockAtRealTime(env);
        env.store.Write("General", "AutoSync", "-1");
        env.store.Write("General", "SyncSite", server.Address());
        frmMain window(WithAdapters(env, env.clockSetter, client), env.state);
        window.Form_Load();
        // Removes what loading may have shown, so that the counts below hold the questions about
        // the time difference and nothing else.
        env.messages.Clear();
        env.messages.QueueAnswer(MessageAnswer::Cancel);
        window.Sync().StartSync(false);
        QTRY_VERIFY(!env.state.SyncBusy);
        QCOMPARE(env.messages.Shown().size(), 1);
        QVERIFY(env.messages.Shown().first().text.startsWith(QLatin1String("Time difference is greater than 5")));
        QCOMPARE(env.state.settings.InetMinOffset, QStringLiteral("0"));
        QVERIFY(env.clockSetter.requested.isEmpty());
        QVERIFY(!env.state.SyncOk);
        QCOMPARE(ButtonColour(&window), Red);

        // The declined attempt left the clocks unmoved, so the second one meets the same
        // difference and asks again.
        env.messages.QueueAnswer(MessageAnswer::Ok);
        window.Sync().StartSync(false);
        QTRY_VERIFY(!env.state.SyncBusy);
        QCOMPARE(env.messages.Shown().size(), 2);
        const int minutes = env.state.settings.InetMinOffset.toInt();
        // The expected offset is 3652 * 1440 = 5258880. One minute either way is allowed, since
        // the fake clock stands still while the server follows the real one, and a minute may turn
        // between them.
        QVERIFY2(std::abs(minutes - 3652 * 1440) <= 1, qPrintable(env.state.settings.InetMinOffset));
        QVERIFY(env.state.SyncOk);
    }

    // Thirty minutes are above the limit, so the question comes. Cancel must end the attempt there
    // and then and stop Timer1: a timer left running would later report a timeout for an attempt
    // the operator had ended.
    void decliningTheChangeEndsTheAttemptAtOnce()
    {
        TestEnvironment env;
        auto window = Start(env, At(6, 10, 0), {});
        window->Sync().StartSync(false);
        env.messages.QueueAnswer(MessageAnswer::Cancel);
        env.timeClient.Answer(At(6, 10, 30));
        QVERIFY(env.clockSetter.requested.isEmpty());
        QVERIFY(!env.state.SyncBusy);
        QVERIFY(!env.state.SyncOk);
        QVERIFY(!SyncWindow(window.get())->isVisible());
        QVERIFY(!Control<QTimer>(SyncWindow(window.get()), "Timer1")->isActive());
        QCOMPARE(ButtonColour(window.get()), Red);
        QVERIFY(!MessageShown(window.get())); // no false timeout report follows
    }

    // An invalid QDateTime stands for a reply that carries no time. The attempt ends as not
    // achieved, yet nothing is reported and LastSync is not moved, unlike a refused reply.
    void anAnswerWithoutATimeEndsSilently()
    {
        TestEnvironment env;
        auto window = Start(env, At(6, 10, 0), DueInternetClock);
        const QString lastSync = env.state.settings.LastSync;
        env.timeClient.Answer(QDateTime());
        QVERIFY(env.clockSetter.requested.isEmpty());
        QCOMPARE(env.state.settings.InetMinOffset, QStringLiteral("0"));
        QCOMPARE(env.state.settings.LastSync, lastSync);
        QVERIFY(!env.state.SyncOk);
        QVERIFY(!env.state.SyncBusy);
        QCOMPARE(ButtonColour(window.get()), Red);
        QVERIFY(!MessageShown(window.get()));
        QVERIFY(!SyncWindow(window.get())->isVisible());
    }

    void aRefusedReplyIsReportedAndPostponed_data()
    {
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("lastSync");
        const QString refused = QStringLiteral("Reply from site refused.\n") + LeapAlarm;
        // Postponing moves LastSync to 45 minutes before now: 10:00 becomes 9:15, and 24 hours on
        // is 9:15 tomorrow. The message and the stored value both come from that one step. After
        // an operator's attempt LastSync stays at 9:59.
        QTest::newRow("automatic: postponed") << true << refused + "\nWill try again at: 1/7/2026 09:15"
                                              << "1/6/2026 9:15:00 AM";
        QTest::newRow("operator: not postponed") << false << refused << "1/6/2026 9:59:00 AM";
    }
    void aRefusedReplyIsReportedAndPostponed()
    {
        QFETCH(bool, automatic);
        QFETCH(QString, message);
        QFETCH(QString, lastSync);
        TestEnvironment env;
        auto window = Start(env, At(6, 10, 0), {{"AutoSync", "-1"}, {"LastSync", "1/6/2026 9:59:00 AM"}});
        window->Sync().StartSync(automatic);
        // Only a scheduled attempt asks again a server that sent a kiss-o'-death.
        QCOMPARE(env.timeClient.releases, 0);
        env.timeClient.Refuse(LeapAlarm);
        QVERIFY(env.clockSetter.requested.isEmpty());
        QVERIFY(!env.state.SyncOk);
        QVERIFY(!env.state.SyncBusy);
        QVERIFY(!SyncWindow(window.get())->isVisible());
        QVERIFY(!Control<QTimer>(SyncWindow(window.get()), "Timer1")->isActive());
        QVERIFY(MessageShown(window.get()));
        QCOMPARE(Text(MessageWindow(window.get()), "lblMessage"), message);
        QCOMPARE(env.state.settings.LastSync, lastSync);
        QCOMPARE(ButtonColour(window.get()), Red);
    }

    void aRefusedScheduledAttemptWaitsForTheNextOne()
    {
        TestEnvironment env;
        auto window = Start(env, At(6, 10, 0), DueInternetClock);
        QCOMPARE(env.timeClient.started.size(), 1);
        // The attempt came from the schedule, and that path releases the client before it asks. A
        // direct StartSync leaves this count at 0, as the test above shows.
        QCOMPARE(env.timeClient.releases, 1);
        env.timeClient.Refuse(LeapAlarm);
        for (int minute = 1; minute <= 3; ++minute) {
            env.clock.AdvanceMs(60000);
            window->Tick();
        }
        QCOMPARE(env.timeClient.started.size(), 1);
        // Advanced and not set, so that the steady clock moves as well: the hour between requests
        // is measured on it, while the due time goes by the date.
        env.clock.AdvanceMs(env.clock.Now().msecsTo(At(7, 9, 15)));
        window->Tick();
        QCOMPARE(env.timeClient.started.size(), 2);
        QCOMPARE(env.timeClient.releases, 2);
    }

    // The schedule asks the server at most once an hour, whatever the file says
    // and whatever the attempts before came to.
    void syncHoursOfZeroAskOnceOverMinutes_data()
    {
        QTest::addColumn<QString>("hours");
        QTest::addColumn<bool>("answered");
        // An answered attempt and a refused one leave LastSync in different states, and neither
        // may let an interval of zero ask again at the next tick.
        QTest::newRow("0 hours, answered") << "0" << true;
        QTest::newRow("0 hours, a kiss-o'-death") << "0" << false;
        QTest::newRow("negative hours, a kiss-o'-death") << "-1" << false;
    }
    void syncHoursOfZeroAskOnceOverMinutes()
    {
        QFETCH(QString, hours);
        QFETCH(bool, answered);
        TestEnvironment env;
        auto window = Start(env, At(6, 10, 0, 20),
                            {{"AutoSync", "-1"}, {"AutoSyncHrs", hours}, {"LastSync", "1/5/2026 9:59:00 AM"}});
        QCOMPARE(env.messages.Shown().size(), 1);
        QVERIFY(env.messages.Shown().first().text.contains("[General] AutoSyncHrs = \"" + hours + "\""));
        // Hours of 0 or less are reported at the load and replaced by 24, so the schedule never
        // works with an interval that is always over.
        QCOMPARE(env.state.settings.AutoSyncHrs, 24);
        QCOMPARE(env.timeClient.started.size(), 1);
        if (answered)
            env.timeClient.Answer(At(6, 10, 0, 30));
        else
            env.timeClient.Refuse(QStringLiteral("Kiss-o'-death from the server (code RATE)"));
        // Five more minutes, each with its tick. With an interval of zero taken literally, each of
        // them would be due.
        for (int minute = 1; minute <= 5; ++minute) {
            env.clock.AdvanceMs(60000);
            window->Tick();
        }
        QCOMPARE(env.timeClient.started.size(), 1);
        QCOMPARE(env.timeClient.releases, 1);
    }

    void automaticAttemptsComeAnHourApart_data()
    {
        QTest::addColumn<bool>("byOperator"); // the attempt before the schedule's
        QTest::addColumn<QString>("message"); // of the failed attempt
        const QString refused = QStringLiteral("Reply from site refused.\n") + LeapAlarm;
        // One hour between attempts: a failure would be tried again in a quarter of an hour.
        QTest::newRow("a scheduled attempt refused") << false << refused + "\nWill try again at: 11:00";
        // The operator asks just as the schedule would.
        QTest::newRow("the operator's attempt") << true << refused;
    }
    void automaticAttemptsComeAnHourApart()
    {
        QFETCH(bool, byOperator);
        QFETCH(QString, message);
        TestEnvironment env;
        auto window =
            Start(env, At(6, 9, 59), {{"AutoSync", "-1"}, {"AutoSyncHrs", "1"}, {"LastSync", "1/6/2026 9:00:00 AM"}});
        QVERIFY(env.timeClient.started.isEmpty());
        // LastSync of 9:00 plus the interval of 1 hour. One minute earlier, at the load, nothing
        // was due.
        env.clock.AdvanceMs(60000); // 10:00, due
        if (byOperator)
            window->Sync().StartSync(false);
        else
            window->Tick();
        QCOMPARE(env.timeClient.started.size(), 1);
        env.timeClient.Refuse(LeapAlarm);
        QCOMPARE(Text(MessageWindow(window.get()), "lblMessage"), message);
        // Ticks from 10:01 to 10:59. By the postponement alone 10:15 would be due, and after the
        // operator's attempt LastSync is still 9:00 and due throughout. In both cases the hour
        // since the request at 10:00 holds the schedule back, and the tip names 11:00.
        while (env.clock.Now() < At(6, 10, 59)) {
            env.clock.AdvanceMs(60000);
            window->Tick();
            QCOMPARE(env.timeClient.started.size(), 1);
            QCOMPARE(Tip(window.get()), QStringLiteral("Next Sync: 11:00"));
        }
        // Only the schedule's attempts release the client, so the operator's adds nothing here,
        // and the counts at the end stay one apart.
        QCOMPARE(env.timeClient.releases, byOperator ? 0 : 1);
        env.clock.AdvanceMs(60000); // an hour after the request
        window->Tick();
        QCOMPARE(env.timeClient.started.size(), 2);
        QCOMPARE(env.timeClient.releases, byOperator ? 1 : 2);
    }

    void timeoutReportsAndPostpones_data()
    {
        QTest::addColumn<int>("connection");
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("lastSync");
        const QString postponed = Unreachable + "\nWill try again at: 1/7/2026 09:15";
        // A tick is one minute of Timer1. A direct connection is given one, a dial-up connection
        // four.
        QTest::newRow("direct, automatic: one tick, postponed") << 0 << true << 1 << postponed << "1/6/2026 9:15:00 AM";
        QTest::newRow("direct, operator: not postponed") << 0 << false << 1 << Unreachable << "1/6/2026 9:59:00 AM";
        QTest::newRow("dial-up, automatic: four ticks") << 1 << true << 4 << postponed << "1/6/2026 9:15:00 AM";
        QTest::newRow("dial-up, operator: four ticks") << 1 << false << 4 << Unreachable << "1/6/2026 9:59:00 AM";
    }
    void timeoutReportsAndPostpones()
    {
        QFETCH(int, connection);
        QFETCH(bool, automatic);
        QFETCH(int, ticks);
        QFETCH(QString, message);
        QFETCH(QString, lastSync);
        TestEnvironment env;
        // The dial-up line is up, so the rows with Connection 1 start their request without the
        // question whether to connect.
        env.dialUp.active = true;
        const QString synced = QStringLiteral("1/6/2026 9:59:00 AM"); // not due before tomorrow
        auto window = Start(env, At(6, 10, 0),
                            {{"AutoSync", "-1"}, {"LastSync", synced}, {"Connection", QString::number(connection)}});
        // A second attempt counts its own ticks. It comes an hour on by the steady clock,
        // as automatic requests must, with the computer's clock at the same time again.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (attempt > 0) {
                env.clock.AdvanceMs(qint64(MinutesBetweenRequests) * 60000);
                env.clock.Set(At(6, 10, 0));
            }
            // A timeout of an automatic attempt has moved LastSync back to 9:15. Putting it back
            // gives the second round the same start as the first.
            env.state.settings.LastSync = synced;
            window->Sync().StartSync(automatic);
            frmAutoSync* sync = SyncWindow(window.get());
            // The timeout is called directly, which spares the test the real minutes. One call
            // fewer than the limit must leave the attempt running and silent; the call after the
            // loop ends it.
            for (int tick = 1; tick < ticks; ++tick) {
                sync->findChild<SyncAttempt*>()->TimeoutTick();
                QVERIFY(env.state.SyncBusy);
                QVERIFY(!MessageShown(window.get()));
            }
            sync->findChild<SyncAttempt*>()->TimeoutTick();
            QVERIFY(!env.state.SyncBusy);
            QVERIFY(!env.state.SyncOk);
            QVERIFY(!sync->isVisible());
            QVERIFY(MessageShown(window.get()));
            QCOMPARE(Text(MessageWindow(window.get()), "lblMessage"), message);
            QCOMPARE(env.state.settings.LastSync, lastSync);
            QCOMPARE(ButtonColour(window.get()), Red);
            // Each timeout cancels its own request once, so the count follows the rounds.
            QCOMPARE(env.timeClient.cancels, attempt + 1); // its late answer is not wanted
            Click(MessageWindow(window.get()), "cmdOk");
            QVERIFY(!MessageShown(window.get()));
        }
        QCOMPARE(env.timeClient.started.size(), 2);
    }

    void showingRaisingOrActivatingTheWindowStartsNothing()
    {
        TestEnvironment env;
        auto window = Start(env, At(6, 10, 0), DueInternetClock);
        frmAutoSync* sync = SyncWindow(window.get());
        // The attempt was due at the load and has opened its window. Waiting for the activation
        // lets the rounds below begin from a settled state.
        QVERIFY(QTest::qWaitForWindowActive(sync));
        QWidget other;
        other.show();
        for (int round = 0; round < 3; ++round) {
            // A second window takes the activation away first, so that activating the
            // synchronisation window is a real change each time.
            QVERIFY(Activate(&other));
            sync->show();
            sync->raise();
            QVERIFY(Activate(sync)); // the operator comes back to the window
        }
        QCOMPARE(env.timeClient.started.size(), 1);
        QVERIFY(env.state.SyncBusy);
        env.timeClient.Answer(At(6, 10, 0, 30));
        QVERIFY(!OnScreen(sync));
        QCOMPARE(env.clockSetter.requested.size(), 1);
    }

    void oneRequestAndOneClockSettingPerAttempt_data()
    {
        QTest::addColumn<bool>("internetClock");
        QTest::newRow("computer's clock") << false;
        QTest::newRow("internet clock") << true;
    }
    void oneRequestAndOneClockSettingPerAttempt()
    {
        QFETCH(bool, internetClock);
        MockTimedate timedate;
        QVERIFY(timedate.WaitUntilReady());
        ScriptedTimeServer server;
        // Two minutes ahead is below the limit of five, so no question stands between the answer
        // and the setting of the clock.
        server.goodAheadS = 120;
        // Holds the answer back before the first request goes out, which keeps the attempt open
        // while the windows are raised below.
        server.Hold();
        TestEnvironment env;
        SntpClient client;
        SystemClockSetter setter(timedate.Connection(), false);
        ClockAtRealTime(env);
        env.store.Write("General", "AutoSync", internetClock ? "-1" : "0");
        env.store.Write("General", "SyncSite", server.Address());
        frmMain window(WithAdapters(env, setter, client), env.state);
        window.Form_Load();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Made after the load, so that it records the requests of the attempts below.
        QSignalSpy requests(&server, &ScriptedTimeServer::Requested);

        for (int attempt = 1; attempt <= 2; ++attempt) {
            window.Sync().StartSync(false);
            frmAutoSync* sync = SyncWindow(&window);
            QTRY_COMPARE(server.requests, attempt);
            // The window shown, raised and activated again and again while the answer is held back.
            for (int round = 0; round < 3; ++round) {
                QVERIFY(Activate(&window));
                sync->show();
                sync->raise();
                QVERIFY(Activate(sync));
            }
            server.AnswerHeld();
            QTRY_VERIFY(!env.state.SyncBusy);
            // The answer has been let go, so the server is told to hold again before the next
            // round's request.
            server.Hold();
            QVERIFY(env.state.SyncOk);
            QVERIFY(!OnScreen(sync));
            QVERIFY(!requests.wait(300)); // a second request would have come by now
            QCOMPARE(server.requests, attempt);
            // The service has been asked once for each attempt so far. A second setting in the
            // same attempt would show here even if the server had seen one request.
            QCOMPARE(timedate.SetTimeCalls().size(), attempt);
        }
    }

    // With the attempt failing inside its own start, its window must not remain on the screen,
    // where it would be activated after the message closes. OK has to close the message for good
    // instead of leading to another attempt and another message.
    void anAttemptFailingAtOnceEndsOnceAndOkStartsNothing()
    {
        TestEnvironment env;
        env.timeClient.startError = QStringLiteral("127.0.0.1:99999 is not a time server's address");
        auto window = Start(env, At(6, 10, 0), {{"AutoSync", "-1"}, {"SyncSite", "127.0.0.1:99999"}});
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        Click(window.get(), "cmdSync");
        frmAutoSync* sync = SyncWindow(window.get());
        // Lets window events that are still queued run before the check that the window is gone.
        QCoreApplication::processEvents();
        QVERIFY(!OnScreen(sync));
        QVERIFY(!env.state.SyncBusy);
        QWidget* message = MessageWindow(window.get());
        // One press should be enough. The bound of five ends the loop if each OK brought the
        // message back, and the check after it then fails.
        for (int press = 0; press < 5 && message->isVisible(); ++press) {
            QVERIFY(QTest::qWaitForWindowActive(message));
            QTest::mouseClick(Control(message, "cmdOk"), Qt::LeftButton);
            // The window manager hands the activation on to the topmost window still on the screen.
            QWindow* next = (OnScreen(sync) ? static_cast<QWidget*>(sync) : window.get())->windowHandle();
            next->requestActivate();
            QVERIFY(QTest::qWaitForWindowActive(next));
        }
        QVERIFY(!message->isVisible());
        QCOMPARE(env.timeClient.started.size(), 1);
        QVERIFY(!env.state.SyncBusy);
        QCOMPARE(ButtonColour(window.get()), Red);
    }

    void aClockNotSetIsReportedAndNotAchieved_data()
    {
        QTest::addColumn<bool>("internetClock");
        QTest::addColumn<QString>("postponed"); // empty: LastSync stays
        QTest::addColumn<QString>("offset");
        QTest::addColumn<QString>("message");
        const QString notSet =
            QStringLiteral("The computer's clock was not set.\nThe desktop's own time synchronisation is on; it keeps "
                           "the computer's clock and does not let it be set by hand.");
        // The offset of 3 is kept although the computer refuses to be set, so the displayed clock
        // reads 10:03:20. Postponing takes 45 minutes off that: LastSync becomes 9:18:20, and the
        // next attempt falls at 9:18 tomorrow.
        QTest::newRow("internet clock, scheduled: the minutes kept, postponed") << true << "1/6/2026 9:18:20 AM"
                                                                                << "3"
                                                                                << notSet +
                "\nThe minutes of difference are kept; the clock may be up to a minute off.\nWill try again "
                "at: 1/7/2026 09:18";
        QTest::newRow("computer's clock") << false << ""
                                          << "0" << notSet;
    }
    void aClockNotSetIsReportedAndNotAchieved()
    {
        QFETCH(bool, internetClock);
        QFETCH(QString, postponed);
        QFETCH(QString, offset);
        QFETCH(QString, message);
        MockTimedate timedate;
        QVERIFY(timedate.WaitUntilReady());
        // The service answers with this D-Bus error, and the message expected above gives the
        // clock setter's own words for it, not the text passed here.
        QVERIFY(timedate.Refuse("org.freedesktop.timedate1.AutomaticTimeSyncEnabled",
                                "Automatic time synchronization is enabled"));
        TestEnvironment env;
        SystemClockSetter setter(timedate.Connection(), false);
        env.clock.Set(At(6, 10, 0, 20));
        env.store.Write("General", "AutoSync", internetClock ? "-1" : "0");
        env.store.Write("General", "LastSync", "1/5/2026 9:59:00 AM");
        frmMain window(WithAdapters(env, setter, env.timeClient), env.state);
        window.Form_Load();
        const QString lastSync = env.state.settings.LastSync;
        if (!internetClock) // the computer's clock is set when the operator asks
            window.Sync().StartSync(false);
        // In the row with the internet clock the attempt is already running: LastSync was due when
        // the form loaded.
        env.timeClient.Answer(At(6, 10, 3, 50));

        QVERIFY(MessageShown(&window));
        QCOMPARE(Text(MessageWindow(&window), "lblMessage"), message);
        QVERIFY(!env.state.SyncOk);
        QVERIFY(!env.state.SyncBusy);
        QCOMPARE(env.state.settings.LastSync, postponed.isEmpty() ? lastSync : postponed);
        QCOMPARE(env.state.settings.InetMinOffset, offset);
        QCOMPARE(ButtonColour(&window), Red);
        // The status never reached "Time set", because the answer arrived but the clock was not
        // set.
        QCOMPARE(Text(SyncWindow(&window), "lblStatus"), QStringLiteral("Connecting ..."));
        QVERIFY(!OnScreen(SyncWindow(&window)));
    }

    void aRequestThatCannotStartIsReported_data()
    {
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<bool>("foundByLookup"); // the failure comes after Start has returned
        QTest::newRow("automatic: postponed") << true << false;
        // The two ways of failing have to end alike: an error known at the start and one that the
        // name lookup brings later. Whether LastSync is postponed depends on who asked and not on
        // the way of failing.
        QTest::newRow("operator: not postponed") << false << false;
        QTest::newRow("unknown name, automatic") << true << true;
        QTest::newRow("unknown name, operator") << false << true;
    }
    void aRequestThatCannotStartIsReported()
    {
        QFETCH(bool, automatic);
        QFETCH(bool, foundByLookup);
        TestEnvironment env;
        const QString failure = QStringLiteral("no.such.host: Host not found");
        if (!foundByLookup)
            env.timeClient.startError = failure;
        auto window = Start(env, At(6, 10, 0), {{"AutoSync", "-1"}});
        const QString lastSync = env.state.settings.LastSync;
        window->Sync().StartSync(automatic);
        if (foundByLookup) {
            // Until the lookup fails the attempt counts as running, since Start itself reported no
            // error.
            QVERIFY(env.state.SyncBusy);
            env.timeClient.FailLookup(failure);
        }
        QVERIFY(MessageShown(window.get()));
        QCOMPARE(
            Text(MessageWindow(window.get()), "lblMessage"),
            QStringLiteral("Syncronization not completed because of the following error: \n\nno.such.host: Host not "
                           "found\n\nPlease check your Internet connection or clock site"));
        // An automatic attempt at 10:00 is postponed to 9:15 as LastSync, 45 minutes back; the
        // operator's leaves the stored value alone.
        QCOMPARE(env.state.settings.LastSync, automatic ? QStringLiteral("1/6/2026 9:15:00 AM") : lastSync);
        QVERIFY(!env.state.SyncBusy);
        QVERIFY(!SyncWindow(window.get())->isVisible());
        QVERIFY(!Control<QTimer>(SyncWindow(window.get()), "Timer1")->isActive());
        QCOMPARE(ButtonColour(window.get()), Red);
    }

    void cancelPostponesAndIgnoresTheLateAnswer()
    {
        TestEnvironment env;
        auto window = Start(env, At(6, 10, 0), DueInternetClock);
        // The due attempt started with the load, so its window and Cancel button are there without
        // a click on cmdSync.
        Click(SyncWindow(window.get()), "cmdCancel");
        QVERIFY(!env.state.SyncBusy);
        QVERIFY(!SyncWindow(window.get())->isVisible());
        QCOMPARE(env.state.settings.LastSync, QStringLiteral("1/6/2026 9:15:00 AM"));
        QCOMPARE(Tip(window.get()), QStringLiteral("Next Sync: 1/7/2026 09:15"));
        QCOMPARE(env.timeClient.cancels, 1);
        // An answer after Cancel must change nothing: it would otherwise set the clock and the
        // offset for an attempt that is over.
        env.timeClient.Answer(At(6, 10, 3));
        QVERIFY(env.clockSetter.requested.isEmpty());
        QCOMPARE(env.state.settings.InetMinOffset, QStringLiteral("0"));
        QVERIFY(!env.state.SyncOk);
    }

    void cancelShowsTheAttemptNotAchieved()
    {
        TestEnvironment env;
        // An hour old and not due, so the window starts with the green button and the UTC clock
        // shown.
        auto window = Start(env, At(6, 10, 0), {{"AutoSync", "-1"}, {"LastSync", "1/6/2026 9:00:00 AM"}});
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QLabel* utc = Control<QLabel>(window.get(), "lblClock1(5)");
        QCOMPARE(ButtonColour(window.get()), Green);
        QVERIFY(ForeColorOf(utc) != BackColorOf(utc)); // the internet clock is trusted for UTC
        Click(window.get(), "cmdSync");
        QVERIFY(env.state.SyncBusy);
        Click(SyncWindow(window.get()), "cmdCancel");
        QVERIFY(!env.state.SyncOk);
        QCOMPARE(ButtonColour(window.get()), Red);
        QCOMPARE(ForeColorOf(utc), BackColorOf(utc)); // the UTC rule hides it with the button red
        // Cancel postpones an attempt the operator started as well: 10:00 less 45 minutes plus 24
        // hours is 9:15 tomorrow, where 9:00 was planned before.
        QCOMPARE(Tip(window.get()), QStringLiteral("Next Sync: 1/7/2026 09:15"));
        QVERIFY(!MessageShown(window.get()));
    }

    void cmdSyncDuringAnAttemptDoesNothing()
    {
        TestEnvironment env;
        auto window = Start(env, At(6, 10, 0), {{"AutoSync", "-1"}});
        // The main window itself is not shown here. isVisibleTo asks whether the button would be
        // visible if its window were.
        QTRY_VERIFY(Control(window.get(), "cmdSync")->isVisibleTo(window.get()));
        Click(window.get(), "cmdSync");
        QCOMPARE(env.timeClient.started.size(), 1);
        QVERIFY(!SyncWindow(window.get())->AutoUpdate);
        // The second click meets SyncBusy and must not send another request; the count of 1 shows
        // it.
        Click(window.get(), "cmdSync");
        QCOMPARE(env.timeClient.started.size(), 1);
        env.timeClient.Answer(At(6, 10, 0, 30));
        Click(window.get(), "cmdSync"); // after the answer a new attempt may start
        QCOMPARE(env.timeClient.started.size(), 2);
    }

    void dialUpQuestionAppearsOnceAndNoPostpones()
    {
        TestEnvironment env;
        env.messages.QueueAnswer(MessageAnswer::No);
        // Stays null until Start has returned, because the callback below is set earlier and a
        // question during the load would find no window to work with.
        frmMain* main = nullptr;
        int asks = 0;
        env.messages.whileOpen = [&] {
            // The minute check keeps running behind the open question.
            if (main && env.state.DialPromptOpen) {
                ++asks;
                // Both modes are tried while the question is open. DialPromptOpen has to turn them
                // away, or a second question would open on top of the first and asks would pass 1.
                main->Sync().CheckSync(SyncCheckMode::StartWhenDue);
                main->Sync().CheckSync(SyncCheckMode::StartNow);
            }
        };
        auto window = Start(env, At(6, 10, 0), {{"AutoSync", "-1"}, {"Connection", "1"}});
        main = window.get();
        // Made due only after the load, so that the question comes from the tick below, when main
        // is set.
        env.state.settings.LastSync = QStringLiteral("1/5/2026 9:59:00 AM");
        env.clock.Set(At(6, 10, 1));
        window->Tick();

        QCOMPARE(asks, 1);
        QCOMPARE(env.messages.Shown().size(), 1);
        const MessageBoxRequest& box = env.messages.Shown().first();
        QCOMPARE(box.text, DialUpQuestion);
        QCOMPARE(box.owner, main); // asked of the main window alone
        QCOMPARE(box.title, QStringLiteral("Veltrane"));
        QCOMPARE(box.buttons, MessageButtons::YesNo);
        QCOMPARE(box.icon, MessageIcon::Information);
        QVERIFY(!env.state.DialPromptOpen);
        QVERIFY(env.timeClient.started.isEmpty());
        QCOMPARE(ButtonColour(window.get()), Red);
        QVERIFY(MessageShown(window.get()));
        QCOMPARE(Text(MessageWindow(window.get()), "lblMessage"),
                 QStringLiteral("Will try again at: 1/7/2026 09:16")); // 23 h 15 min on
        QCOMPARE(Tip(window.get()), QStringLiteral("Next Sync: 1/7/2026 09:16"));

        // The connection is still down: a later attempt asks again, and Yes goes on.
        env.messages.whileOpen = nullptr;
        env.messages.QueueAnswer(MessageAnswer::Yes);
        window->Sync().StartSync(false);
        QCOMPARE(env.messages.Shown().size(), 2);
        QCOMPARE(env.timeClient.started.size(), 1);
    }

    void dialUpDeclinedWithTheComputersClockDoesNothingElse()
    {
        TestEnvironment env;
        auto window = Start(env, At(6, 10, 0), {{"Connection", "1"}});
        const QString lastSync = env.state.settings.LastSync;
        env.messages.QueueAnswer(MessageAnswer::No);
        // The schedule is not in use with the computer's clock, so No has nothing to postpone:
        // LastSync and SyncOk stay, and no message follows.
        window->Sync().StartSync(false);
        QCOMPARE(env.messages.Shown().size(), 1);
        QVERIFY(env.timeClient.started.isEmpty());
        QVERIFY(env.state.SyncOk);
        QCOMPARE(env.state.settings.LastSync, lastSync);
        QVERIFY(!MessageShown(window.get()));
    }

    void noQuestionWhenNotNeeded_data()
    {
        QTest::addColumn<int>("connection");
        QTest::addColumn<bool>("dialUpUp");
        // A direct connection needs no question even with the line down; a dial-up connection
        // needs none once the line is up.
        QTest::newRow("direct connection, no dial-up") << 0 << false;
        QTest::newRow("dial-up connection that is up") << 1 << true;
    }
    void noQuestionWhenNotNeeded()
    {
        QFETCH(int, connection);
        QFETCH(bool, dialUpUp);
        TestEnvironment env;
        env.dialUp.active = dialUpUp;
        auto window = Start(env, At(6, 10, 0), {{"Connection", QString::number(connection)}});
        window->Sync().StartSync(false);
        QVERIFY(env.messages.Shown().isEmpty());
        QCOMPARE(env.dialUp.asked, 1); // asked whatever the connection
        QCOMPARE(env.timeClient.started.size(), 1);
    }

    void messageWindowBeepsAndCloses()
    {
        TestEnvironment env;
        auto window = Start(env, At(6, 10, 0), {{"AutoSync", "-1"}, {"Connection", "1"}});
        // With the line down, No ends the attempt before a request goes out and, with the internet
        // clock in use, brings up the message window.
        env.messages.QueueAnswer(MessageAnswer::No);
        window->Sync().StartSync(true);
        QWidget* message = MessageWindow(window.get());
        QCOMPARE(message->windowTitle(), QStringLiteral("Veltrane"));
        QCOMPARE(Text(message, "Label1"), QStringLiteral("Warning - Unable to Synchronize"));
        QCOMPARE(Control<QPushButton>(message, "cmdOk")->text(), QStringLiteral("Ok"));
        QVERIFY(message->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QTRY_VERIFY(message->isActiveWindow());
        QCOMPARE(env.messages.beeps, 1);
        // Shown again while open: the new text replaces the old.
        env.state.settings.AutoSyncHrs = 1;
        env.messages.QueueAnswer(MessageAnswer::No);
        window->Sync().StartSync(true);
        // An interval of 1 hour puts the next try 15 minutes on, 10:00 less 45 minutes plus 60.
        // The hour between requests does not push it to 11:00, because the declined attempts sent
        // no request.
        QCOMPARE(Text(message, "lblMessage"), QStringLiteral("Will try again at: 10:15"));
        Click(message, "cmdOk");
        QVERIFY(!message->isVisible());
    }

    void aFullAttemptAgainstChronyd()
    {
        ChronyServer chrony;
        const std::optional<QString> failure = chrony.Start();
        // Stops the test with chronyd's own error when the server could not be started.
        QVERIFY2(!failure, qPrintable(failure.value_or(QString())));
        TestEnvironment env;
        SntpClient client;
        ClockAtRealTime(env); // chronyd serves the real clock
        const QDateTime now = env.clock.Now();
        env.store.Write("General", "AutoSync", "-1");
        env.store.Write("General", "SyncSite", chrony.Address());
        frmMain window(WithAdapters(env, env.clockSetter, client), env.state);
        window.Form_Load();
        window.Sync().StartSync(false);
        QTRY_VERIFY(!env.state.SyncBusy);
        QVERIFY(env.state.SyncOk);
        QCOMPARE(env.clockSetter.requested.size(), 1);
        const QDateTime set = env.clockSetter.requested.first();
        // The whole minutes of the difference go into the offset, so the computer's clock keeps
        // the hour and minute it had and only its seconds are set.
        QCOMPARE(set.toString("HH:mm"), now.toString("HH:mm"));
        // The fake clock stands still while the real one runs on. If it was read at second 59 and
        // the server answers at second 0 of the next minute, the offset becomes 1 and the seconds
        // fall to 0; the second condition admits that case.
        QVERIFY2(std::abs(set.time().second() - now.time().second()) <= 2 || set.time().second() <= 2,
                 qPrintable(set.toString(Qt::ISODateWithMs)));
        // 0 when the answer falls in the minute in which the fake clock was read, 1 when a minute
        // has turned since then.
        QVERIFY(env.state.settings.InetMinOffset == "0" || env.state.settings.InetMinOffset == "1");
        QVERIFY(ReadDateTime(env.state.settings.LastSync).has_value());
    }
};

// Supplies main() with a QApplication for the windows. The class is declared in a source file, so
// the generated moc code is included after it.
QTEST_MAIN(TestSync)
#include "test_sync.moc"
