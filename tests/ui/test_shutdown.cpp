/*
 * Checks the ways the program can end, and what is saved, logged and asked on the way. A test
 * starts the main window over an in-memory store, a settable clock and a message recorder, then
 * closes it, calls EndSession or emits a system event, and reads the outcome from those fakes and
 * from the log. Answers to a question must be queued before the call that asks it. Later tests
 * cover the system events that do not end the program: a changed clock, coming sleep, and the
 * holds that keep the computer awake or delay a shutdown.
 */
#include "support/FakeSystemEvents.h"
#include "support/TestEnvironment.h"
#include "ui/alarms/RingingWindows.h"
#include "ui/alarms/frmAlarm.h"
#include "ui/main/frmMain.h"
#include "ui/properties/frmClockProps.h"

#include <QCheckBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

const QDateTime Morning(QDate(2026, 1, 6), QTime(9, 0, 10));

// Logging every entry, with the given alarms stored; started at nine.
std::unique_ptr<frmMain> Start(TestEnvironment& env, const QList<Stored>& alarms)
{
    // The settings and alarms are written before the window is loaded, so that the load finds
    // them.
    env.store.Write("General", "LogOn", "1");
    env.store.Write("General", "LogSafetyOnly", "False");
    Store(env, alarms);
    env.clock.Set(Morning);
    auto window = env.LoadMainWindow();
    window->show();
    // Forgets boxes shown during loading, so that Shown() in a test counts only what came after
    // the start.
    env.messages.Clear();
    return window;
}

// Three alarms, of which two are set: the blank time of the third keeps it out of SetAlarmCount,
// yet it is saved with the table. The tests therefore expect 2 set and a stored Count of 3.
const QList<Stored> TwoSet = {{"Unit 7", "10:00"}, {"Unit 9", "11:30"}, {"Not set", " "}};

bool Logged(const TestEnvironment& env, const QByteArray& entry) { return TodaysLog(env).contains(entry); }

// The entry without its time, so one search fits whatever the clock says; a test that cares about
// the time puts it in front.
const QByteArray ExitEntry = "\"EX\",0,\"Exit program\",\"\",\"\"";

} // namespace

class TestShutdown : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { PinLocale(); }

    void noAlarmSetEndsWithoutAQuestion()
    {
        TestEnvironment env;
        auto window = Start(env, {{"Not set", " "}});
        // A QPointer turns null when its object is deleted, which lets the test watch the dialog
        // go without touching freed memory.
        QPointer<frmClockProps> props = window->findChild<frmClockProps*>();
        QVERIFY(props);
        QSignalSpy unloaded(window.get(), &frmMain::Unloaded);
        // Swaps in an empty store after loading. Whatever is read from it below was written by the
        // close and cannot be left over from Start.
        env.store = MemorySettingsStore();
        window->close();
        QVERIFY(env.messages.Shown().isEmpty());
        QCOMPARE(unloaded.count(), 1);
        // Logging is on, yet no exit is recorded: with no alarm set there is nothing to leave on
        // record. endOfSessionEndsWithoutAQuestion has two set and expects the entry.
        QVERIFY(!Logged(env, ExitEntry));
        QCOMPARE(env.store.Read("Alarms", "Count", ""), QStringLiteral("1"));
        QCOMPARE(env.store.Read("General", "LogOn", ""), QStringLiteral("1"));
        QTRY_VERIFY(!props); // the hidden dialog is unloaded too
    }

    void alarmsSetAskAndNoKeepsRunning()
    {
        TestEnvironment env;
        auto window = Start(env, TwoSet);
        QCOMPARE(env.state.SetAlarmCount, 2);
        QSignalSpy unloaded(window.get(), &frmMain::Unloaded);
        env.store = MemorySettingsStore();
        // Queued first because close() asks and gets its answer before it returns.
        env.messages.QueueAnswer(MessageAnswer::No);
        window->close();

        QCOMPARE(env.messages.Shown().size(), 1);
        const MessageBoxRequest& box = env.messages.Shown().first();
        QCOMPARE(box.title, QStringLiteral("Exit Veltrane"));
        QCOMPARE(box.text, QStringLiteral("You have alarms that are set\rDo you wish to continue ?"));
        QCOMPARE(box.buttons, MessageButtons::YesNo);
        QCOMPARE(box.icon, MessageIcon::Warning);
        QCOMPARE(box.defaultButton, MessageAnswer::No);
        QCOMPARE(box.owner, window.get()); // it holds the main window alone, not the ringing ones
        QCOMPARE(unloaded.count(), 0);
        QVERIFY(window->isVisible());
        QVERIFY(!Logged(env, ExitEntry));
        // The order of the exit shows here: the alarm table is written even though the answer is
        // No, while the general settings wait for an exit that goes through.
        QCOMPARE(env.store.Read("Alarms", "Count", ""), QStringLiteral("3")); // the table was saved
        QVERIFY(!env.store.Contains("General", "LogOn"));                     // the settings were not

        // Still running: the next minute is examined as usual.
        env.clock.Set(Morning.addSecs(50));
        window->Tick();
        QCOMPARE(window->windowTitle(), QStringLiteral("Veltrane --Tuesday January 06,2026 [Standard Time]"));
    }

    void alarmsSetYesLogsTheExitAndClosesEveryWindow()
    {
        TestEnvironment env;
        auto window = Start(env, TwoSet);
        // Opens a window for each of the three alarms, set or not, so the exit has several to
        // close.
        window->Ringing().ShowAlarm(1);
        window->Ringing().ShowAlarm(2);
        window->Ringing().ShowAlarm(3);
        QList<QPointer<frmAlarm>> ringing;
        for (frmAlarm* w : window->findChildren<frmAlarm*>())
            ringing << w;
        QCOMPARE(ringing.size(), 3);
        QPointer<frmClockProps> props = window->findChild<frmClockProps*>();
        QSignalSpy unloaded(window.get(), &frmMain::Unloaded);
        env.store = MemorySettingsStore();
        env.messages.QueueAnswer(MessageAnswer::Yes);
        window->close();

        QCOMPARE(unloaded.count(), 1);
        // The leading time and the trailing line end pin down the whole tail of the line: 09:00
        // from a clock at 09:00:10, with nothing after the entry.
        QVERIFY(Logged(env, "\"09:00\"," + ExitEntry + "\r\n"));
        QCOMPARE(env.store.Read("Alarms", "Count", ""), QStringLiteral("3"));
        QCOMPARE(env.store.Read("Alarms", "Message 2", ""), QStringLiteral("Unit 9"));
        QCOMPARE(env.store.Read("General", "LogOn", ""), QStringLiteral("1"));
        // Right after close() a window may be deleted or merely hidden, and both will do. The
        // deletion itself may need the event loop, so the next check retries until each pointer is
        // null.
        for (const QPointer<frmAlarm>& w : std::as_const(ringing))
            QVERIFY(!w || !w->isVisible());
        QTRY_VERIFY(std::all_of(ringing.begin(), ringing.end(), [](const QPointer<frmAlarm>& w) { return !w; }));
        QTRY_VERIFY(!props);
    }

    void endOfSessionEndsWithoutAQuestion()
    {
        TestEnvironment env;
        auto window = Start(env, TwoSet);
        QSignalSpy unloaded(window.get(), &frmMain::Unloaded);
        env.store = MemorySettingsStore();
        // No answer is queued, since none may be needed: nobody may be there to give it. The
        // table, the settings and the log entry must come out as after a Yes.
        window->EndSession();
        QVERIFY(env.messages.Shown().isEmpty());
        QCOMPARE(unloaded.count(), 1);
        QVERIFY(Logged(env, ExitEntry)); // the set alarms are left on record
        QCOMPARE(env.store.Read("Alarms", "Count", ""), QStringLiteral("3"));
        QCOMPARE(env.store.Read("General", "LogOn", ""), QStringLiteral("1"));
    }

    void sessionManagerRequestEndsTheProgram()
    {
        TestEnvironment env;
        FakeSystemEvents events;
        auto window = Start(env, TwoSet);
        window->AttachSysInfo(events);
        QSignalSpy unloaded(window.get(), &frmMain::Unloaded);
        // The signal is handled within the emit, so the results can be checked at once without a
        // retry.
        emit events.SessionEnding();
        QCOMPARE(unloaded.count(), 1);
        QVERIFY(env.messages.Shown().isEmpty());
    }

    void exitPanelAsksLikeTheCloseBox()
    {
        TestEnvironment env;
        auto window = Start(env, TwoSet);
        QSignalSpy unloaded(window.get(), &frmMain::Unloaded);
        env.messages.QueueAnswer(MessageAnswer::Yes);
        // Takes the panel instead of the window's close box; one question and one exit entry show
        // that both lead through the same steps.
        ClickPanel(window.get(), QStringLiteral("Exit"));
        QCOMPARE(env.messages.Shown().size(), 1);
        QCOMPARE(unloaded.count(), 1);
        QVERIFY(Logged(env, ExitEntry));
    }

    // A signal or the session ends the program while the exit question is
    // open: the question goes, and the end runs as if it had not been asked.
    void endWhileTheExitQuestionIsOpenEndsInOrder()
    {
        TestEnvironment env;
        auto window = Start(env, TwoSet);
        QSignalSpy unloaded(window.get(), &frmMain::Unloaded);
        env.store = MemorySettingsStore();
        env.messages.QueueAnswer(MessageAnswer::Yes); // never given: the end answers first
        // Runs while the question is open, so EndSession is called from inside close(). Two ends
        // are then under way on one window, and the checks below make sure that only one is
        // carried out.
        env.messages.whileOpen = [&] { window->EndSession(); };
        window->close();

        QCOMPARE(env.messages.Shown().size(), 1);
        QCOMPARE(env.messages.Shown().first().title, QStringLiteral("Exit Veltrane"));
        QCOMPARE(unloaded.count(), 1);
        QVERIFY(!window->isVisible());
        // Counts the entry instead of just finding it: the interrupted close() must not log a
        // second exit when it resumes.
        QCOMPARE(TodaysLog(env).count(ExitEntry), 1);
        QCOMPARE(env.store.Read("Alarms", "Count", ""), QStringLiteral("3"));
        QCOMPARE(env.store.Read("General", "LogOn", ""), QStringLiteral("1"));
        QVERIFY(env.messages.ToStandardError().isEmpty());
        // A later request finds the end done.
        window->EndSession();
        QCOMPARE(unloaded.count(), 1);
    }

    // An end asked for while a start-up notice is open: the notice goes, the
    // rest of start-up opens no box, and the program then ends in order.
    void endWhileAStartUpNoticeIsOpenEndsInOrder()
    {
        TestEnvironment env(false); // no sound file: the first notice
        env.store.Write("General", "LogOn", "1");
        env.store.Write("General", "LogSafetyOnly", "False");
        env.store.Write("General", "AutoSyncHrs", "often"); // the second
        Store(env, TwoSet);
        env.clock.Set(Morning);
        // Builds the window by hand and not through Start, because the spy and the hook must be in
        // place before Form_Load opens its first notice.
        auto window = std::make_unique<frmMain>(env.MakePlatform(), env.state);
        QSignalSpy unloaded(window.get(), &frmMain::Unloaded);
        env.messages.whileOpen = [&] { window->EndSession(); };
        window->Form_Load();
        window->show();

        // The sound file notice is the one box shown. By the time the AutoSyncHrs notice is due
        // the end has been asked for, so it goes to standard error, where it holds nothing up.
        QCOMPARE(env.messages.Shown().size(), 1);
        QVERIFY(env.messages.Shown().first().text.startsWith("Notice - Can not find sound file"));
        QCOMPARE(env.messages.ToStandardError().size(), 1);
        QVERIFY(env.messages.ToStandardError().first().text.contains("AutoSyncHrs"));
        // The end may come only once start-up is through, hence the retry. The show() after
        // Form_Load must not leave the window on the screen either.
        QTRY_COMPARE(unloaded.count(), 1);
        QVERIFY(!window->isVisible());
        const QByteArray log = TodaysLog(env);
        // indexOf gives -1 for a missing entry, which would pass as "earlier"; the first half of
        // the check rules that out.
        QVERIFY(log.indexOf("\"ST\"") >= 0 && log.indexOf("\"ST\"") < log.indexOf(ExitEntry));
        // Saved, with the text that could not be read kept as the operator wrote it.
        QCOMPARE(env.store.Read("General", "AutoSyncHrs", ""), QStringLiteral("often"));
        QCOMPARE(env.store.Read("Alarms", "Message 2", ""), QStringLiteral("Unit 9"));
    }

    // "Changes are lost" only when the store was in fact not written, and
    // never in a box that would hold up an end nobody is there to answer.
    void exitSaysChangesAreLostOnlyWhenTheyAre_data()
    {
        QTest::addColumn<QString>("flushFailure");
        QTest::addColumn<bool>("bySession");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<int>("toStandardError");
        QTest::newRow("written, closed by the operator") << QString() << false << 0 << 0;
        QTest::newRow("written, ended by the session") << QString() << true << 0 << 0;
        QTest::newRow("not written, closed by the operator") << "No space left on device" << false << 1 << 0;
        QTest::newRow("not written, ended by the session") << "No space left on device" << true << 0 << 1;
    }
    void exitSaysChangesAreLostOnlyWhenTheyAre()
    {
        QFETCH(QString, flushFailure);
        QFETCH(bool, bySession);
        QFETCH(int, boxes);
        QFETCH(int, toStandardError);
        TestEnvironment env;
        auto window = Start(env, {{"Not set", " "}});
        QSignalSpy unloaded(window.get(), &frmMain::Unloaded);
        // Set after Start, so that only the writing at the end meets the failure.
        env.store.flushFailure = flushFailure;
        if (bySession)
            window->EndSession();
        else
            window->close();

        QCOMPARE(unloaded.count(), 1);
        QCOMPARE(env.messages.Shown().size(), boxes);
        QCOMPARE(env.messages.ToStandardError().size(), toStandardError);
        // Joins both outlets so the wording is checked wherever it went. The counts above have
        // already settled which outlet was right and that silence was expected.
        const QList<MessageBoxRequest> told = env.messages.Shown() + env.messages.ToStandardError();
        if (!told.isEmpty())
            QCOMPARE(told.first().text,
                     QStringLiteral("Error saving the settings\r\rThe settings file could not be "
                                    "written: No space left on device.\rChanges made in this run "
                                    "are lost."));
    }

    void clockChangeStartsAnAutomaticSync_data()
    {
        QTest::addColumn<QString>("autoSync");
        QTest::addColumn<int>("sinceOwnSettingMs"); // -1: the program never set the clock
        QTest::addColumn<int>("attempts");
        // The last two columns work together: a clock change 200 ms after the program set the
        // clock itself is taken as its own doing and starts nothing, while one 60000 ms after it
        // counts as foreign and starts one sync.
        QTest::newRow("internet clock") << "-1" << -1 << 1;
        QTest::newRow("our own setting of the clock") << "-1" << 200 << 0;
        QTest::newRow("long after our own setting") << "-1" << 60000 << 1;
        QTest::newRow("computer's clock") << "0" << -1 << 0;
    }
    void clockChangeStartsAnAutomaticSync()
    {
        QFETCH(QString, autoSync);
        QFETCH(int, sinceOwnSettingMs);
        QFETCH(int, attempts);
        TestEnvironment env;
        env.store.Write("General", "AutoSync", autoSync);
        FakeSystemEvents events;
        auto window = env.LoadMainWindow();
        window->AttachSysInfo(events);
        QSignalSpy started(window.get(), &frmMain::StartSyncRequested);
        // Notes the steady time as the moment of the program's own setting, then moves the clock
        // on, so the change arrives exactly that many milliseconds later. For -1 the state stays
        // as loaded.
        if (sinceOwnSettingMs >= 0) {
            env.state.OwnClockSetAtMs = env.clock.SteadyMs();
            env.clock.AdvanceMs(sinceOwnSettingMs);
        }
        emit events.ClockChanged();
        QCOMPARE(started.count(), attempts);
        // first() needs a recorded signal, so the argument is looked at only where one is
        // expected.
        if (attempts > 0)
            QCOMPARE(started.first().first().toBool(), true); // automatic
    }

    void sleepSavesTheAlarmTable()
    {
        TestEnvironment env;
        FakeSystemEvents events;
        auto window = Start(env, TwoSet);
        window->AttachSysInfo(events);
        // Emptied so that the count and the time below can only come from the save made for
        // SleepComing.
        env.store = MemorySettingsStore();
        emit events.SleepComing();
        QCOMPARE(env.store.Read("Alarms", "Count", ""), QStringLiteral("3"));
        QCOMPARE(env.store.Read("Alarms", "Expire 1", ""), QStringLiteral("10:00"));
        QVERIFY(env.messages.Shown().isEmpty());
    }

    void computerStaysAwakeWhileAlarmsAreSet()
    {
        TestEnvironment env;
        FakeSystemEvents events;
        auto window = Start(env, {{"Unit 7", "10:00"}});
        window->AttachSysInfo(events);
        QVERIFY(events.awake);

        // The alarm rings and is stopped: none is set any more.
        env.clock.Set(QDateTime(Morning.date(), QTime(10, 0, 0, 300)));
        window->Tick();
        frmAlarm* ringing = window->findChild<frmAlarm*>();
        QVERIFY(ringing);
        Click(ringing, "cmdStop");
        QCOMPARE(env.state.SetAlarmCount, 0);
        QVERIFY(!events.awake);
        // Two changes in all, one taking the lock and one giving it back: the ringing in between
        // did not drop and retake it.
        QCOMPARE(events.lockChanges, 2);
    }

    // logind waits for a shutdown while anything is unsaved: the orderly end saves it.
    void shutdownWaitsWhileChangesAreUnsaved()
    {
        TestEnvironment env;
        FakeSystemEvents events;
        auto window = Start(env, {{"Unit 7", "10:07"}});
        window->AttachSysInfo(events);
        // Nothing has changed since loading, so there is no reason to hold up a shutdown.
        QVERIFY(!events.shutdownHeld);

        // An alarm rings off the quarter hour: its table is changed in memory until it is saved.
        env.clock.Set(QDateTime(Morning.date(), QTime(10, 7, 0, 300)));
        window->Tick();
        frmAlarm* ringing = window->findChild<frmAlarm*>();
        QVERIFY(ringing);
        Click(ringing, "cmdStop");
        // The hold may follow the change with a delay, so its coming and going are both retried.
        QTRY_VERIFY(events.shutdownHeld);
        emit events.SleepComing(); // saves the alarm table
        QTRY_VERIFY(!events.shutdownHeld);

        // A setting changed in the properties dialog is saved only at the end.
        ClickPanel(window.get(), QStringLiteral("Props"));
        auto* props = window->findChild<frmClockProps*>();
        QVERIFY(props && props->isVisible());
        QCheckBox* audible = Control<QCheckBox>(props, "Check1");
        QTest::mouseClick(audible, Qt::LeftButton, {}, audible->rect().center());
        QTRY_VERIFY(events.shutdownHeld);
        // Ends the program, which writes the changed setting. The hold must be gone when the emit
        // returns, so this check is not retried.
        emit events.SessionEnding();
        QVERIFY(window->isHidden());
        QVERIFY(!events.shutdownHeld); // saved: the shutdown may go on
    }
};

QTEST_MAIN(TestShutdown)
#include "test_shutdown.moc"
