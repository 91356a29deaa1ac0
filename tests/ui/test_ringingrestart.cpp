#include "support/TestEnvironment.h"
#include "support/WaveFiles.h"
#include "ui/alarms/RingingWindows.h"
#include "ui/alarms/frmAlarm.h"
#include "ui/main/frmMain.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <memory>

// What waits for an answer when the program ends, by a kill or in order, is
// open again as it was at the next start, on the same settings and record.

namespace {

QDateTime At(int hour, int minute, int second = 0, int msec = 0)
{
    return QDateTime(QDate(2004, 2, 4), QTime(hour, minute, second, msec));
}

// The windows of the program waiting for an answer, in the order they opened.
QList<frmAlarm*> Waiting(QWidget* main)
{
    QList<frmAlarm*> open;
    for (frmAlarm* window : main->findChildren<frmAlarm*>())
        if (window->isVisible())
            open << window;
    return open;
}

QString Caption(frmAlarm* window) { return Control<QLabel>(window, "lblCaption")->text(); }
QString Location(frmAlarm* window) { return Control<QLineEdit>(window, "txtLocation")->text(); }

// A run of the program on the test's settings, clock and record, with a state of its own.
struct Run {
    Run(TestEnvironment& env, const QDateTime& at) : env_(env)
    {
        env.clock.Set(at);
        window = std::make_unique<frmMain>(env.MakePlatform(), state);
        window->Form_Load();
        window->findChild<QTimer*>(QStringLiteral("tmrMain"))->stop();
        window->show();
    }
    void TickAt(const QDateTime& at)
    {
        env_.clock.AdvanceMs(env_.clock.Now().msecsTo(at));
        window->Tick();
    }
    void TickMinutes(int hour, int from, int to)
    {
        for (int minute = from; minute <= to; ++minute)
            TickAt(At(hour, minute, 0, 300));
    }
    // Ended in order, as by SIGTERM; or killed, when nothing more is written.
    void End(bool inOrder)
    {
        if (inOrder)
            window->EndSession();
        window.reset();
    }

    ProgramState state;
    std::unique_ptr<frmMain> window;

private:
    TestEnvironment& env_;
};

void LogEverything(TestEnvironment& env)
{
    env.store.Write("General", "LogOn", "1");
    env.store.Write("General", "LogSafetyOnly", "False");
}

} // namespace

class TestRingingRestart : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { PinLocale(); }

    // A check-in with its location half typed: the window is back with the
    // text, and the alarm still watches the worker at its expiry.
    void anOpenCheckInComesBack_data()
    {
        QTest::addColumn<bool>("inOrder");
        QTest::newRow("killed") << false;
        QTest::newRow("ended by SIGTERM") << true;
    }
    void anOpenCheckInComesBack()
    {
        QFETCH(bool, inOrder);
        TestEnvironment env;
        LogEverything(env);
        Store(env, {{"Unit 7", "10:00", 1, 1, true, "00:30"}});
        {
            Run first(env, At(9, 40, 10));
            ClickPanel(first.window.get(), "Alarm");
            QTest::mouseClick(Control<QPushButton>(first.window.get(), "cmdCheckIn"), Qt::LeftButton);
            frmAlarm* checkIn = Waiting(first.window.get()).value(0);
            QVERIFY(checkIn);
            QCOMPARE(Caption(checkIn), QStringLiteral("Safety Check In"));
            QVERIFY(!first.state.alarms.Alarm(1).AlarmSet);
            QVERIFY(ActivateForKeys(checkIn));
            QTest::keyClicks(Control<QLineEdit>(checkIn, "txtLocation"), "worker at km 12");
            QTRY_COMPARE(env.ringing.recorded.value(0).location, QStringLiteral("worker at km 12"));
            QVERIFY(env.ringing.recorded.first().checkIn);
            // An end in order comes before the pause that records the typing.
            if (inOrder)
                QTest::keyClicks(Control<QLineEdit>(checkIn, "txtLocation"), ", east");
            first.End(inOrder);
        }
        const QString typed = inOrder ? "worker at km 12, east" : "worker at km 12";

        Run again(env, At(9, 45, 20));
        const QList<frmAlarm*> open = Waiting(again.window.get());
        QCOMPARE(open.size(), 1);
        QCOMPARE(Caption(open.first()), QStringLiteral("Safety Check In"));
        QCOMPARE(Location(open.first()), typed);
        QVERIFY(open.first()->CheckIn);
        const AlarmRecord& alarm = again.state.alarms.Alarm(1);
        QVERIFY(alarm.AlarmSet);
        QCOMPARE(alarm.Expire, QStringLiteral("10:00"));
        QVERIFY(alarm.CheckInOpen);
        QVERIFY(!TodaysLog(env).contains("\"EA\"")); // nothing rang

        // Left unanswered, the alarm rings at its time.
        again.TickMinutes(9, 46, 59);
        again.TickAt(At(10, 0, 0, 300));
        QCOMPARE(Waiting(again.window.get()).size(), 2);
        QVERIFY(again.state.alarms.Alarm(1).Ringing);

        // Answered, it records the location as typed before the restart.
        QTest::mouseClick(Control<QPushButton>(open.first(), "cmdReset"), Qt::LeftButton);
        QVERIFY(TodaysLog(env).contains(
            ("\"Alarm acknowleged, reset for \",\"Unit 7\",\", expires at 10:30, " + typed + "\"").toUtf8()));
        QVERIFY(std::none_of(env.ringing.recorded.begin(), env.ringing.recorded.end(),
                             [](const RingingAlarm& window) { return window.checkIn; }));
    }

    // The message of a ringing alarm edited (" east" added) and saved: the
    // restart still finds it, by its Id.
    void anEditedRingingAlarmRingsAgain()
    {
        TestEnvironment env;
        LogEverything(env);
        Store(env, {{"spare", " "}, {"Gate", "09:00", 1}});
        {
            Run first(env, At(8, 59, 50));
            first.TickAt(At(9, 0, 0, 300));
            QCOMPARE(Waiting(first.window.get()).size(), 1);
            ClickPanel(first.window.get(), "Alarm");
            first.window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(first.window.get()));
            // A click on its row gives the message box the keyboard.
            auto* view = Control<QTreeView>(first.window.get(), "lstAlarmsReport");
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                              view->visualRect(view->model()->index(1, 0)).center());
            auto* message = Control<QLineEdit>(first.window.get(), "txtMessage");
            QTRY_COMPARE(QApplication::focusWidget(), message);
            QTest::keyClick(message, Qt::Key_End);
            QTest::keyClicks(message, " east");
            QCOMPARE(first.state.alarms.Alarm(2).Message, QStringLiteral("Gate east"));
            first.TickMinutes(9, 1, 15); // the quarter hour saves the table
            first.End(false);
        }
        Run again(env, At(9, 20, 5));
        const QList<frmAlarm*> open = Waiting(again.window.get());
        QCOMPARE(open.size(), 1);
        QCOMPARE(open.first()->ExpirePtr, 2);
        QCOMPARE(Control<QLabel>(open.first(), "lblMessage")->text(), QStringLiteral("Gate east"));
        QVERIFY(TodaysLog(env).contains(
            "\"09:20\",\"EA\",0,\"Alarm Expired for \",\"Gate east\",\" (still unanswered when Veltrane stopped)\""));
    }

    // An escalated alarm stays overdue across restarts, and one that rang
    // escalates at its time from its first ring however often the desk is
    // restarted: one "overdue" entry, one command, its minutes from the first ring.
    void escalationAcrossRestarts_data()
    {
        QTest::addColumn<QList<int>>("restarts"); // minutes after 10:00 of each stop and start, in pairs
        QTest::addColumn<QString>("overdue");     // the one overdue entry's tail
        QTest::addColumn<QString>("minutes");     // the command's minutes overdue
        QTest::newRow("overdue, then restarted") << QList<int>{7, 8} << ", overdue since 10:05"
                                                 << "5";
        QTest::newRow("restarted more often than EscalateMinutes")
            << QList<int>{2, 3, 4, 4, 4, 6} << ", overdue since 10:05"
            << "6";
        QTest::newRow("its time passed while stopped") << QList<int>{2, 9} << ", overdue since 10:05"
                                                       << "9";
    }
    void escalationAcrossRestarts()
    {
        QFETCH(QList<int>, restarts);
        QFETCH(QString, overdue);
        QFETCH(QString, minutes);
        TestEnvironment env;
        LogEverything(env);
        const QString script = env.folder.filePath("gateway.sh");
        const QString calls = env.folder.filePath("calls");
        WriteTestFile(script,
                      "#!/bin/sh\nprintf '%s|' \"$@\" >> \"" + calls.toUtf8() + "\"\necho >> \"" + calls.toUtf8() +
                          "\"\n");
        QFile(script).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.store.Write("General", "EscalateCommand", script);
        env.store.Write("General", "EscalateMinutes", "5");
        Store(env, {{"Unit 7", "10:00", 1, 1}});

        auto run = std::make_unique<Run>(env, At(9, 59, 30));
        run->TickAt(At(10, 0, 0, 300));
        int minute = 0;
        for (qsizetype i = 0; i < restarts.size(); i += 2) {
            run->TickMinutes(10, minute + 1, restarts[i]);
            // Escalated in this run: its entry is written once the command has started.
            if (restarts[i] >= 5)
                QTRY_COMPARE(TodaysLog(env).count("overdue since"), 1);
            run->End(i % 4 == 0); // killed and ended in order, by turns
            run.reset();
            minute = restarts[i + 1];
            run = std::make_unique<Run>(env, At(10, minute, 20));
        }
        run->TickMinutes(10, minute + 1, 12);
        frmAlarm* ringing = Waiting(run->window.get()).value(0);
        QVERIFY(ringing);
        QCOMPARE(Caption(ringing), QStringLiteral("OVERDUE since 10:05"));
        QTRY_COMPARE(TodaysLog(env).count("\"Unit 7\",\"" + overdue.toUtf8() + "\""), 1);
        QCOMPARE(TodaysLog(env).count("overdue since"), 1);
        QTRY_VERIFY(QFile::exists(calls));
        QFile called(calls);
        QVERIFY(called.open(QIODevice::ReadOnly));
        QCOMPARE(called.readAll(), ("Unit 7|10:00|" + minutes + "|\n").toUtf8());
        QCOMPARE(env.player.played.last(), env.folder.filePath("UrgentAlarm.Wav"));
        // Answered late, it says since when.
        QTest::mouseClick(Control<QPushButton>(ringing, "cmdStop"), Qt::LeftButton);
        QVERIFY(TodaysLog(env).contains(", answered overdue since 10:05\""));
    }

    // A run whose settings could not be read knows no alarm: it drops nothing
    // of the record, and the next run that reads them finds every window.
    void aRunThatCannotReadTheSettingsKeepsTheRecord()
    {
        TestEnvironment env;
        LogEverything(env);
        Store(env, {{"Gate", "09:00", 1}, {"Unit 7", "09:30", 1, 1, true, "00:30"}});
        env.store.Write("Alarms", "Id 1", "gate");
        env.store.Write("Alarms", "Id 2", "unit7");
        const QList<RingingAlarm> recorded{
            {1, "Gate", "09:00", "gate", At(9, 0), QDateTime(), QString(), false},
            {2, "Unit 7", "09:30", "unit7", QDateTime(), QDateTime(), "worker at km 12", true},
        };
        env.ringing.recorded = recorded;
        {
            MemorySettingsStore unreadable; // reads as empty, as a settings file that is a folder does
            unreadable.readable = false;
            ProgramState state;
            env.clock.Set(At(9, 10));
            auto window = std::make_unique<frmMain>(env.MakePlatform(unreadable, env.clock), state);
            window->Form_Load();
            window->findChild<QTimer*>(QStringLiteral("tmrMain"))->stop();
            QCOMPARE(Waiting(window.get()).size(), 0);
            window->EndSession();
        }
        QCOMPARE(env.ringing.recorded, recorded);

        Run good(env, At(9, 12));
        const QList<frmAlarm*> open = Waiting(good.window.get());
        QCOMPARE(open.size(), 2);
        QCOMPARE(open.at(0)->RingingFor(), std::optional<int>(1));
        QCOMPARE(open.at(0)->RingingSince, At(9, 0));
        QCOMPARE(open.at(1)->ExpirePtr, 2);
        QVERIFY(open.at(1)->CheckIn);
        QCOMPARE(Location(open.at(1)), QStringLiteral("worker at km 12"));
    }

    // What no alarm answers any more is dropped by a run that read the settings.
    void whatNoAlarmAnswersIsDropped()
    {
        TestEnvironment env;
        Store(env, {{"Gate", "09:00", 1}});
        env.ringing.recorded = {{4, "Deleted since", "08:00", "gone", At(8, 0), QDateTime(), QString(), false}};
        Run run(env, At(9, 10));
        QCOMPARE(Waiting(run.window.get()).size(), 0);
        QVERIFY(env.ringing.recorded.isEmpty());
    }

    void aDamagedRecordIsNamedAndWhatCouldBeReadRings_data()
    {
        QTest::addColumn<bool>("oneRead");
        QTest::addColumn<QString>("lastLine");
        QTest::newRow("one window read") << true << "The one alarm that could be read of it is open again.";
        QTest::newRow("nothing read") << false << "Nothing of it could be read.";
    }
    void aDamagedRecordIsNamedAndWhatCouldBeReadRings()
    {
        QFETCH(bool, oneRead);
        QFETCH(QString, lastLine);
        TestEnvironment env;
        Store(env, {{"Gate", "09:00", 1}});
        env.ringing.damage = "/state/Veltrane 2/Ringing: it is not whole (unterminated object at byte 120)";
        env.ringing.keptAs = "/state/Veltrane 2/Ringing.damaged";
        if (oneRead)
            env.ringing.recorded = {{1, "Gate", "09:00", QString(), QDateTime(), QDateTime(), QString(), false}};
        Run run(env, At(9, 10));
        QCOMPARE(env.messages.Shown().size(), 1);
        QCOMPARE(env.messages.Shown().first().text,
                 "Notice - The record of the alarms waiting for an answer could not be read:\r" + env.ringing.damage +
                     "\rIt is kept as /state/Veltrane 2/Ringing.damaged.\r" + lastLine);
        QCOMPARE(Waiting(run.window.get()).size(), oneRead ? 1 : 0);
    }

    // Said as the running minute's record is: a notice at start-up, the status bar later.
    void aRecordThatCannotBeWrittenIsSaid_data()
    {
        QTest::addColumn<bool>("atStart");
        QTest::newRow("at start-up") << true;
        QTest::newRow("later") << false;
    }
    void aRecordThatCannotBeWrittenIsSaid()
    {
        QFETCH(bool, atStart);
        TestEnvironment env;
        LogEverything(env);
        Store(env, {{"Gate", "09:00", 1}, {"Yard", "09:30", 1}});
        const QString reason = "/state/Veltrane 2/Ringing: No space left on device";
        if (atStart) {
            env.ringing.recorded = {{1, "Gate", "09:00", QString(), QDateTime(), QDateTime(), QString(), false}};
            env.ringing.failure = reason;
        }
        Run run(env, At(9, 10));
        if (atStart) {
            QCOMPARE(env.messages.Shown().size(), 1);
            QCOMPARE(env.messages.Shown().first().text, RingingNotRecordedNotice(reason));
        } else {
            env.ringing.failure = reason;
            run.TickMinutes(9, 11, 30);
            QVERIFY(env.messages.Shown().isEmpty());
            const QLabel* status = Control(run.window.get(), "stsBar")->findChild<QLabel*>("Status");
            QVERIFY2(status->text().startsWith(RingingNotRecordedStatus() + ", "), qPrintable(status->text()));
            QVERIFY(status->toolTip().contains(RingingNotRecordedTip(reason)));
        }
        QCOMPARE(Waiting(run.window.get()).size(), 1); // it rings all the same
    }
};

QTEST_MAIN(TestRingingRestart)
#include "test_ringingrestart.moc"
