/*
 * Runs a main window under a fake clock and checks which alarms ring late, in what order and with
 * what wording. An alarm is missed when its time passed without a tick handling it, because the
 * program was not running, was held up, or the computer slept. For a start, the span comes from
 * the last recorded running minute; afterwards the ticks mark it. StartAt sets record and clock
 * before it loads the window, and the tick helpers move the clock before they call Tick, so a test
 * can read windows, log and status right after either.
 */
#include "support/FakeSystemEvents.h"
#include "support/TestEnvironment.h"
#include "ui/alarms/frmAlarm.h"
#include "ui/main/frmMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

namespace {

QDateTime At(int day, int hour, int minute, int second = 0, int msec = 0)
{
    return QDateTime(QDate(2026, 1, day), QTime(hour, minute, second, msec));
}

QString ExpiredLine(frmAlarm* window) { return Control<QLabel>(window, "lblExpired")->text(); }

QString StatusText(QWidget* main) { return Control(main, "stsBar")->findChild<QLabel*>("Status")->text(); }

// Logging of every event, the last running minute as given (none when invalid),
// and a start at `start`.
std::unique_ptr<frmMain> StartAt(TestEnvironment& env, const QDateTime& stop, const QDateTime& start)
{
    env.store.Write("General", "LogOn", "1");
    env.store.Write("General", "LogSafetyOnly", "False");
    // With an invalid stop the record is left as a fresh environment has it, without a minute, and
    // the start then finds nothing missed.
    if (stop.isValid())
        env.lastRunning.recorded = stop;
    // Set before the load, because the load itself logs the start and rings what was missed.
    env.clock.Set(start);
    auto window = env.LoadMainWindow();
    window->show();
    return window;
}

// A tick at `at`: time passed to it, or the clock was set back to it.
void TickAt(TestEnvironment& env, frmMain& window, const QDateTime& at)
{
    // The two calls differ in whether real time goes by: AdvanceMs lets it pass, Set changes what
    // the clock shows. The timer that keeps its interval over a clock change depends on this.
    if (at > env.clock.Now())
        env.clock.AdvanceMs(env.clock.Now().msecsTo(at));
    else
        env.clock.Set(at);
    window.Tick();
}

// The first tick after the computer slept until `at`.
void TickAfterSleep(TestEnvironment& env, frmMain& window, const QDateTime& at)
{
    // SleepMs and not AdvanceMs, since the same jump is reported as asleep after the one and as
    // held up after the other. No system event is sent, so the tick has to notice the sleep by
    // itself.
    env.clock.SleepMs(env.clock.Now().msecsTo(at));
    window.Tick();
}

// Begins at the entry type and so leaves out the date and time. The closing quotation mark belongs
// to it: an entry expected with an empty tail does not match one that goes on with a due time.
QByteArray ExpiryEntry(const char* message, const QString& tail)
{
    return "\"EA\",0,\"Alarm Expired for \",\"" + QByteArray(message) + "\",\"" + tail.toUtf8() + "\"";
}

} // namespace

class TestMissedRinging : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { PinLocale(); }

    // An alarm is missed if its time lies after the stop and no later than the minute of the
    // start. With 13:00 and 15:00:20, that takes in 14:05 and 15:00 but not 12:30 or 15:01. The
    // due time carries a date when it fell on a day before the start's.
    void missedWhileNotRunning_data()
    {
        QTest::addColumn<QDateTime>("stop"); // invalid: no minute recorded
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QString>("expire");
        QTest::addColumn<bool>("armed");
        QTest::addColumn<QString>("due"); // empty: not missed
        QTest::addColumn<QString>("gap"); // what a gap over a day adds

        const QDateTime stop = At(6, 13, 0);
        const QDateTime start = At(6, 15, 0, 20);
        QTest::newRow("before the stop") << stop << start << "12:30" << true << ""
                                         << "";
        QTest::newRow("inside the gap") << stop << start << "14:05" << true << "14:05"
                                        << "";
        QTest::newRow("at the start minute") << stop << start << "15:00" << true << "15:00"
                                             << "";
        QTest::newRow("after the start") << stop << start << "15:01" << true << ""
                                         << "";
        QTest::newRow("not armed") << stop << start << "14:05" << false << ""
                                   << "";
        QTest::newRow("no recorded minute") << QDateTime() << start << "14:05" << true << ""
                                            << "";
        // The arguments of At are day, hour and minute, so the start is 00:20 on the 6th and the
        // gap is half an hour.
        QTest::newRow("across midnight, before it")
            << At(5, 23, 50) << At(6, 0, 20) << "23:55" << true << "1/5/2026 23:55"
            << "";
        QTest::newRow("across midnight, after it") << At(5, 23, 50) << At(6, 0, 20) << "00:10" << true << "00:10"
                                                   << "";
        // Between 1/4 10:00 and 1/6 15:00, 16:00 came on 1/4 and on 1/5. The latest is named as
        // due, and the count is 2.
        QTest::newRow("gap over 24 hours, yesterday") << At(4, 10, 0) << start << "16:00" << true << "1/5/2026 16:00"
                                                      << " from 1/4/2026 10:00, due 2 times";
        // Here 09:00 came on 1/5 and 1/6; the latest is on the day of the start and stands without
        // a date.
        QTest::newRow("gap over 24 hours, today") << At(4, 10, 0) << start << "09:00" << true << "09:00"
                                                  << " from 1/4/2026 10:00, due 2 times";
    }
    void missedWhileNotRunning()
    {
        QFETCH(QDateTime, stop);
        QFETCH(QDateTime, start);
        QFETCH(QString, expire);
        QFETCH(bool, armed);
        QFETCH(QString, due);
        QFETCH(QString, gap);
        TestEnvironment env;
        Store(env, {{"Unit 7 check-in", expire}});
        // Alters the table that Store has just written, so it has to stand after Store and before
        // the start that loads it.
        if (!armed)
            env.store.Write("Alarms", "AlarmSet 1", "False");
        auto window = StartAt(env, stop, start);

        const QList<frmAlarm*> open = OpenAlarmWindows(window.get());
        const QByteArray log = TodaysLog(env);
        QVERIFY(log.contains("\"ST\",0,\"Start program\""));
        if (due.isEmpty()) {
            QVERIFY(open.isEmpty());
            QVERIFY(!log.contains("\"EA\""));
            QVERIFY(!env.state.alarms.Alarm(1).Ringing);
            QVERIFY(!StatusText(window.get()).contains("missed"));
        } else {
            QCOMPARE(open.size(), 1);
            QCOMPARE(open.first()->Tag(), QStringLiteral("Alarm1"));
            QCOMPARE(ExpiredLine(open.first()),
                     QStringLiteral("Expired on %1 (missed while Veltrane was not running%2)").arg(due, gap));
            QVERIFY(env.state.alarms.Alarm(1).Ringing);
            QVERIFY2(log.contains(ExpiryEntry("Unit 7 check-in",
                                              ", due at " + due + ", missed while Veltrane was not running" + gap)),
                     log.constData());
            // The start is logged first, then what was missed before it.
            QVERIFY(log.indexOf("\"ST\"") < log.indexOf("\"EA\""));
            // A ringing alarm still counts as set, hence 1 set beside 1 missed.
            QVERIFY(StatusText(window.get()).startsWith("1 missed, 1 alarms, 1 set"));
        }
        // The minute of the start is recorded, and each minute's after it.
        const QDateTime startMinute(start.date(), QTime(start.time().hour(), start.time().minute()));
        // Seconds are dropped: a start at 15:00:20 records 15:00, and the tick at 15:01:00.3
        // records 15:01. This holds with or without a missed alarm, and it moves the beginning of
        // the next gap forward.
        QCOMPARE(env.lastRunning.recorded, std::optional(startMinute));
        TickAt(env, *window, startMinute.addSecs(60).addMSecs(300));
        QCOMPARE(env.lastRunning.recorded, std::optional(startMinute.addSecs(60)));
    }

    void missedAlarmsRingInTheOrderTheyWereDueUntilAnswered()
    {
        TestEnvironment env;
        // The table is not in order of time: Alarm2 at 13:10 must open before Alarm1 at 14:30.
        // Gate at 10:00 lies before the stop at 13:00 and stays silent.
        Store(env, {{"Later", "14:30"}, {"Earlier", "13:10"}, {"Gate", "10:00"}});
        auto window = StartAt(env, At(6, 13, 0), At(6, 15, 0, 20));
        const QList<frmAlarm*> open = OpenAlarmWindows(window.get());
        QCOMPARE(open.size(), 2);
        QCOMPARE(open.at(0)->Tag(), QStringLiteral("Alarm2"));
        QCOMPARE(open.at(1)->Tag(), QStringLiteral("Alarm1"));
        // The grid as for alarms that ring together.
        QCOMPARE(open.at(1)->frameGeometry().topLeft().x(), open.at(0)->frameGeometry().width());
        QVERIFY(TodaysLog(env).indexOf("\"Earlier\"") < TodaysLog(env).indexOf("\"Later\""));
        QVERIFY(StatusText(window.get()).startsWith("2 missed, "));

        // The status counts missed alarms not yet answered, so a Stop takes one off, and with none
        // left the word goes.
        Click(open.at(0), "cmdStop");
        QVERIFY(StatusText(window.get()).startsWith("1 missed, "));
        Click(open.at(1), "cmdStop");
        QVERIFY(!StatusText(window.get()).contains("missed"));
    }

    void aSafetyTimerMissedAndResetIsArmedFromNow()
    {
        TestEnvironment env;
        Store(env, {{"Field team north", "14:00", 1, 1, true, "01:00"}});
        auto window = StartAt(env, At(6, 13, 0), At(6, 15, 2, 10));
        frmAlarm* ringing = OpenAlarmWindows(window.get()).value(0);
        QVERIFY(ringing);
        QCOMPARE(Control<QLabel>(ringing, "lblCaption")->text(), QStringLiteral("Expired Safety Check Alarm"));
        // The number after "EA" is 1 for this timer and 0 in ExpiryEntry, so the entry is spelled
        // out here.
        QVERIFY(TodaysLog(env).contains("\"EA\",1,\"Alarm Expired for \",\"Field team north\","
                                        "\", due at 14:00, missed while Veltrane was not running\""));
        QCOMPARE(Control<QPushButton>(ringing, "cmdReset")->text(),
                 QStringLiteral("Reset to expire in 01:00 from now"));

        // Moved without a tick, so the reset has to read the clock itself: 15:03:05 plus 01:00
        // gives 16:03, where the missed 14:00 would give 15:00 and the start 16:02.
        env.clock.Set(At(6, 15, 3, 5));
        QLineEdit* location = Control<QLineEdit>(ringing, "txtLocation");
        QVERIFY(ActivateForKeys(ringing));
        location->setFocus();
        QTest::keyClicks(location, "north gate");
        QTest::mouseClick(Control(ringing, "cmdReset"), Qt::LeftButton);
        const AlarmRecord& a = env.state.alarms.Alarm(1);
        QVERIFY(a.AlarmSet && !a.Ringing);
        QCOMPARE(a.Expire, QStringLiteral("16:03"));
        // The typed location ends the entry, after the new expiry.
        QVERIFY(TodaysLog(env).endsWith(
            "\"SA\",1,\"Alarm acknowleged, reset for \",\"Field team north\",\", expires at 16:03, north gate\"\r\n"));
        QVERIFY(OpenAlarmWindows(window.get()).isEmpty());
        QVERIFY(!StatusText(window.get()).contains("missed"));
    }

    void aTwoHourSleepRingsTheAlarmsItSleptThrough()
    {
        TestEnvironment env;
        Store(env,
              {{"Rang before", "13:06"},
               {"In the sleep", "14:00"},
               {"At the wake", "15:06"},
               {"After the wake", "15:07"}});
        auto window = StartAt(env, QDateTime(), At(6, 13, 5, 50));
        FakeSystemEvents events;
        window->AttachSysInfo(events);
        TickAt(env, *window, At(6, 13, 6, 0, 300));
        QCOMPARE(OpenAlarmWindows(window.get()).size(), 1);
        Click(OpenAlarmWindows(window.get()).first(), "cmdStop"); // not retained: the others move up one

        emit events.SleepComing();
        // Emptied once the sleep is announced, so what is read from it below can come only from a
        // save made later. There, Expire 2 is At the wake, because the stopped alarm has left the
        // table.
        env.store = MemorySettingsStore();
        env.clock.SleepMs(env.clock.Now().msecsTo(At(6, 15, 6, 2)));
        emit events.ClockChanged(); // awake again
        window->Tick();

        const QList<frmAlarm*> open = OpenAlarmWindows(window.get());
        QCOMPARE(open.size(), 2);
        QCOMPARE(ExpiredLine(open.at(0)), QStringLiteral("Expired on 14:00 (missed while the computer was asleep)"));
        // The minute of the wake rings as usual, though its number is the one before the sleep.
        QCOMPARE(ExpiredLine(open.at(1)), QStringLiteral("Expired on\n15:06"));
        const QByteArray log = TodaysLog(env);
        QVERIFY(log.contains(
            ExpiryEntry("In the sleep", QStringLiteral(", due at 14:00, missed while the computer was asleep"))));
        QVERIFY(log.contains(ExpiryEntry("At the wake", QString())));
        // Rang before, In the sleep and At the wake, one entry each; After the wake makes the
        // fourth further down.
        QCOMPARE(log.count("\"EA\""), 3);
        QVERIFY(StatusText(window.get()).startsWith("1 missed, "));
        // Quarter hours went by in the sleep: the table is saved once more, at the wake.
        QCOMPARE(env.store.Read("Alarms", "Expire 2", ""), QStringLiteral("15:06"));
        QCOMPARE(env.lastRunning.recorded, std::optional(At(6, 15, 6)));

        // A second tick within 15:06 must ring nothing again; the one at 15:07 rings the last
        // alarm.
        TickAt(env, *window, At(6, 15, 6, 30));
        TickAt(env, *window, At(6, 15, 7, 0, 300));
        QCOMPARE(OpenAlarmWindows(window.get()).size(), 3);
        QCOMPARE(TodaysLog(env).count("\"EA\""), 4);
    }

    void minuteSteps_data()
    {
        QTest::addColumn<QDateTime>("next");  // the tick after the one at 13:06:00.3
        QTest::addColumn<QString>("expired"); // of the alarm for 13:07
        QTest::newRow("one minute on: rings as usual") << At(6, 13, 7, 0, 800) << "Expired on\n13:07";
        // The ticks go from 13:06 to 13:08, so none falls in 13:07 and the alarm is found overdue.
        // Time went by without a sleep, which makes the reason held up.
        QTest::newRow("one minute no tick saw")
            << At(6, 13, 8, 0, 200) << "Expired on 13:07 (missed while Veltrane was held up)";
        // Stepping back to 12:00 passes no alarm time, and 13:07 is still to come.
        QTest::newRow("back in time: nothing") << At(6, 12, 0, 0, 300) << "";
        // 13:07 went by on the 6th and the 7th as well, but the tick falls in the alarm's own
        // minute on the 8th. That decides: one window, with the usual wording.
        QTest::newRow("asleep two days: the wake minute rings once, as usual")
            << At(8, 13, 7, 0, 300) << "Expired on\n13:07";
    }
    void minuteSteps()
    {
        QFETCH(QDateTime, next);
        QFETCH(QString, expired);
        TestEnvironment env;
        Store(env, {{"Patrol", "13:07"}});
        // The recorded minute is that of the start, so nothing is missed at the start and the
        // ticks alone decide.
        auto window = StartAt(env, At(6, 13, 5), At(6, 13, 5, 50));
        TickAt(env, *window, At(6, 13, 6, 0, 300));
        TickAt(env, *window, next);
        const QList<frmAlarm*> open = OpenAlarmWindows(window.get());
        QCOMPARE(open.size(), expired.isEmpty() ? 0 : 1);
        if (!expired.isEmpty())
            QCOMPARE(ExpiredLine(open.first()), expired);
    }

    // An NTP step of 5 s back just after the minute: the minute is shown again,
    // and the alarm still ringing in it keeps its one window and its one entry.
    void aStepBackJustAfterTheMinuteRingsOnce()
    {
        TestEnvironment env;
        Store(env, {{"Patrol", "13:07"}});
        auto window = StartAt(env, At(6, 13, 5), At(6, 13, 6, 50));
        // The first of two entries into 13:07. The alarm rings here, and the step back from
        // 13:07:02 to 13:06:57 makes the minute begin a second time.
        TickAt(env, *window, At(6, 13, 7, 0, 300));
        TickAt(env, *window, At(6, 13, 7, 2));
        TickAt(env, *window, At(6, 13, 6, 57)); // set back 5 s
        TickAt(env, *window, At(6, 13, 7, 0, 300));
        TickAt(env, *window, At(6, 13, 8, 0, 300));
        QCOMPARE(OpenAlarmWindows(window.get()).size(), 1);
        QCOMPARE(TodaysLog(env).count(ExpiryEntry("Patrol", QString())), 1);
    }

    // A safety timer keeps its five minutes of real time when the clock is set
    // back 17 minutes: the logbook and the list show its new expiry at once,
    // and it rings when its five minutes are over.
    void aTimerKeepsItsIntervalWhenTheClockIsSetBack()
    {
        TestEnvironment env;
        Store(env, {{"Unit 7", "10:10", 1, 1, true, "00:05"}});
        auto window = StartAt(env, At(6, 10, 4), At(6, 10, 5, 0, 300));
        // The list read further down is on this panel, so the panel is opened first.
        ClickPanel(window.get(), "Alarm");
        TickAt(env, *window, At(6, 10, 6, 0, 300));
        // From 10:05 to 10:06 one of the five minutes has gone and four are left: 09:49 + 4 gives
        // 09:53. Moving the old expiry by the step gives the same, 10:10 less 17 minutes.
        TickAt(env, *window, At(6, 9, 49, 0, 300)); // set back 17 minutes
        QVERIFY(TodaysLog(env).endsWith(
            "\"09:49\",\"SA\",1,\"Alarm set for \",\"Unit 7\",\", expires at 09:53 (the clock was set back)\"\r\n"));
        auto* view = Control<QTreeView>(window.get(), "lstAlarmsReport");
        QCOMPARE(view->model()->index(0, 1).data().toString(), QStringLiteral("09:53"));
        for (int minute = 50; minute <= 52; ++minute)
            TickAt(env, *window, At(6, 9, minute, 0, 300));
        // No minute since the step was skipped, so silence here means that the timer is not due
        // before 09:53.
        QVERIFY(OpenAlarmWindows(window.get()).isEmpty());
        TickAt(env, *window, At(6, 9, 53, 0, 300));
        QCOMPARE(OpenAlarmWindows(window.get()).size(), 1);
        QCOMPARE(ExpiredLine(OpenAlarmWindows(window.get()).first()), QStringLiteral("Expired on\n09:53"));
    }

    void aSleepOverMidnightLogsInTheNewDay()
    {
        TestEnvironment env;
        Store(env, {{"Night round", "00:30"}});
        auto window = StartAt(env, QDateTime(), At(5, 23, 40, 10));
        TickAt(env, *window, At(5, 23, 41, 0, 300));
        // Wakes at 01:10 on the 6th. The alarm was due at 00:30 of that same day, so the due time
        // has no date, and the entry is looked for in the log of the new day, not in that of the
        // start.
        TickAfterSleep(env, *window, At(6, 1, 10, 0, 300));
        QCOMPARE(OpenAlarmWindows(window.get()).size(), 1);
        QVERIFY(TodaysLog(env).contains(
            ExpiryEntry("Night round", QStringLiteral(", due at 00:30, missed while the computer was asleep"))));
    }

    void aRecordThatCannotBeWrittenIsNamedAtStartUp()
    {
        TestEnvironment env;
        Store(env, {{"Answered last run", "14:05"}});
        // Set before the start, so the first recording fails. The record of 13:00 is there and
        // 14:05 lies in the gap, yet the alarm must not ring: a record that cannot be renewed is
        // not used to find missed alarms.
        env.lastRunning.failure = QStringLiteral("/state/LastRunning: Operation not permitted");
        auto window = StartAt(env, At(6, 13, 0), At(6, 15, 0, 20));
        // The stuck record may be older than the last run: its alarms do not ring again.
        QVERIFY(OpenAlarmWindows(window.get()).isEmpty());
        QCOMPARE(env.messages.Shown().size(), 1);
        QCOMPARE(
            env.messages.Shown().first().text,
            QStringLiteral("Notice - The minute Veltrane runs in cannot be recorded:\r"
                           "/state/LastRunning: Operation not permitted\r"
                           "Alarms missed while Veltrane was not running do not ring now, nor at the next start."));
        TickAt(env, *window, At(6, 15, 1, 0, 300));
        TickAt(env, *window, At(6, 15, 2, 0, 300));
        QCOMPARE(env.messages.Shown().size(), 1); // named once
        // The message box has named the failure, so the status bar does not repeat it.
        QVERIFY(!StatusText(window.get()).contains("not recorded"));
    }

    void aRecordThatFailsLaterIsNamedInTheStatus()
    {
        TestEnvironment env;
        Store(env, {});
        auto window = StartAt(env, QDateTime(), At(6, 15, 0, 20));
        QVERIFY(!StatusText(window.get()).contains("Minute not recorded"));
        // Set after a start that recorded its minute, so the next tick is the first to fail. A
        // failure during the run opens no box over the operator's work; the status bar names it,
        // with the reason in the tooltip.
        env.lastRunning.failure = QStringLiteral("/state/LastRunning: No space left on device");
        TickAt(env, *window, At(6, 15, 1, 0, 300));
        QVERIFY(env.messages.Shown().isEmpty());
        QVERIFY2(StatusText(window.get()).startsWith("Minute not recorded, 0 alarms"),
                 qPrintable(StatusText(window.get())));
        QVERIFY(Control(window.get(), "stsBar")
                    ->findChild<QLabel*>("Status")
                    ->toolTip()
                    .contains("/state/LastRunning: No space left on device"));
    }

    void aSleepOfExactlyADayDoesTheWakeMinuteAtOnce()
    {
        TestEnvironment env;
        Store(env, {{"Daily round", "13:06"}});
        auto window = StartAt(env, QDateTime(), At(6, 13, 5, 50));
        TickAt(env, *window, At(6, 13, 6, 0, 300));
        QCOMPARE(OpenAlarmWindows(window.get()).size(), 1);
        Click(OpenAlarmWindows(window.get()).first(), "cmdReset"); // armed again for the same time
        QVERIFY(window->windowTitle().contains("January 06,2026"));

        // Exactly 24 hours: the clock shows 13:06:00.3 as before, and the date alone tells the two
        // minutes apart. A check of the time of day would take the tick for a repeat, and neither
        // the alarm nor the title would follow.
        TickAfterSleep(env, *window, At(7, 13, 6, 0, 300));
        // The same minute a day on is a new minute: its alarm and the new date come with the first tick.
        QCOMPARE(OpenAlarmWindows(window.get()).size(), 1);
        QCOMPARE(ExpiredLine(OpenAlarmWindows(window.get()).first()), QStringLiteral("Expired on\n13:06"));
        QVERIFY2(window->windowTitle().contains("January 07,2026"), qPrintable(window->windowTitle()));
    }
};

QTEST_MAIN(TestMissedRinging)
#include "test_missedringing.moc"
