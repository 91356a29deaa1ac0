#include "platform/dialogs/QtMessageBoxes.h"
#include "support/TestEnvironment.h"
#include "ui/alarms/RingingWindows.h"
#include "ui/alarms/frmAlarm.h"
#include "ui/main/frmMain.h"
#include "ui/widgets/TimeField.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

namespace {

QList<frmAlarm*> AlarmWindows(QWidget* main)
{
    QList<frmAlarm*> open;
    for (frmAlarm* window : main->findChildren<frmAlarm*>())
        if (window->isVisible())
            open << window;
    return open;
}

// The recorded windows as "number message expiry", each with its alarm's Id checked.
QStringList Recorded(const TestEnvironment& env)
{
    QStringList windows;
    for (const RingingAlarm& window : env.ringing.recorded) {
        QString text = QStringLiteral("%1 %2 %3").arg(window.number).arg(window.message, window.expire);
        if (window.id != env.state.alarms.Alarm(window.number).Id)
            text += QStringLiteral(" (another alarm's Id)");
        windows << text;
    }
    return windows;
}

// The test's adapters with the real message boxes in place of the scripted ones.
Platform WithBoxes(TestEnvironment& env, MessageBoxes& boxes)
{
    const Platform p = env.MakePlatform();
    return Platform{p.store,       p.clock,       boxes,           p.dialogs,        p.help,
                    p.player,      p.startup,     p.programFolder, p.logbookFolder,  p.scratchFolder,
                    p.launcher,    p.clockSetter, p.dialUp,        p.timeClient,     p.printer,
                    p.lastRunning, p.journal,     p.ringing,       p.waitingEntries, p.notifications};
}

QMessageBox* OpenBox()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
            return box;
    return nullptr;
}

} // namespace

class TestAlarmWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { PinLocale(); }

    void theRoadOfOneAlarm()
    {
        TestEnvironment env;
        auto window = StartLoggedAt(env, QTime(10, 0, 50));
        ClickPanel(window.get(), "Alarm");
        Click(window.get(), "cmdNew");
        Control<QLineEdit>(window.get(), "txtMessage")->setText("Unit 7 check");
        Click(window.get(), "optTimer");
        Control<TimeField>(window.get(), "edtExpire")->SetValue("00:20");
        Click(window.get(), "cmdSet");
        const AlarmRecord& a = env.state.alarms.Alarm(1);
        QCOMPARE(a.Expire, QStringLiteral("10:20"));
        QVERIFY(TodaysLog(env).contains("\"SA\",0,\"Alarm set for \",\"Unit 7 check\",\", expires at 10:20\""));

        env.store = MemorySettingsStore();
        TickAt(env, *window, QTime(10, 15, 0, 300)); // the quarter-hour save
        QCOMPARE(env.store.Read("Alarms", "Expire 1", ""), QStringLiteral("10:20"));

        TickAt(env, *window, QTime(10, 19, 59, 800));
        QVERIFY(AlarmWindows(window.get()).isEmpty());
        TickAt(env, *window, QTime(10, 20, 0, 300));
        QCOMPARE(AlarmWindows(window.get()).size(), 1);
        frmAlarm* ringing = AlarmWindows(window.get()).first();
        QVERIFY(a.Ringing);
        QCOMPARE(ringing->Tag(), QStringLiteral("Alarm1"));
        QVERIFY(ringing->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(Control<QLabel>(ringing, "lblCaption")->text(), QStringLiteral("Expired Alarm"));
        QCOMPARE(Control<QLabel>(ringing, "lblExpired")->text(), QStringLiteral("Expired on\n10:20"));
        QVERIFY(TodaysLog(env).contains("\"10:20\",\"EA\",0,\"Alarm Expired for \",\"Unit 7 check\",\"\""));
        QVERIFY(Control<QPlainTextEdit>(window.get(), "txtLog")
                    ->toPlainText()
                    .contains("10:20--Alarm Expired for Unit 7 check"));
        QVERIFY(!Control(window.get(), "cmdSet")->isEnabled()); // ringing: acknowledge first

        // Not retained: only Stop, which deletes the alarm.
        QVERIFY(!Control(ringing, "cmdReset")->isVisibleTo(ringing));
        QCOMPARE(Control<QPushButton>(ringing, "cmdStop")->text(), QStringLiteral("Stop"));
        env.clock.Set(QDateTime(QDate(2004, 2, 4), QTime(10, 21, 5)));
        Click(ringing, "cmdStop");
        QCOMPARE(env.state.alarms.AlarmCount, 0);
        QVERIFY(TodaysLog(env).endsWith(
            "\"10:21\",\"SA\",0,\"Alarm acknowledged, terminated for  \",\"Unit 7 check\",\"\"\r\n"));
        QVERIFY(AlarmWindows(window.get()).isEmpty());
    }

    void resetRearmsATimerFromNow()
    {
        TestEnvironment env;
        Store(env, {{"Patrol", "10:00", 1, 0, true, "00:20"}});
        auto window = StartLoggedAt(env, QTime(9, 59, 30));
        TickAt(env, *window, QTime(10, 0, 0, 300));
        frmAlarm* ringing = AlarmWindows(window.get()).value(0);
        QVERIFY(ringing);
        QCOMPARE(Control<QPushButton>(ringing, "cmdReset")->text(),
                 QStringLiteral("Reset to expire in 00:20 from now"));
        QCOMPARE(Control<QPushButton>(ringing, "cmdStop")->text(), QStringLiteral("Terminate"));
        env.clock.Set(QDateTime(QDate(2004, 2, 4), QTime(10, 3, 40)));
        Click(ringing, "cmdReset");
        const AlarmRecord& a = env.state.alarms.Alarm(1);
        QVERIFY(a.AlarmSet && !a.Ringing);
        QCOMPARE(a.Expire, QStringLiteral("10:23"));
        QVERIFY(TodaysLog(env).endsWith(
            "\"SA\",0,\"Alarm acknowleged, reset for \",\"Patrol\",\", expires at 10:23\"\r\n"));
    }

    void retainedClockAlarmTerminatedStaysUnset()
    {
        TestEnvironment env;
        Store(env, {{"Wake up", "07:30", 1}});
        auto window = StartLoggedAt(env, QTime(7, 29, 50));
        TickAt(env, *window, QTime(7, 30, 0, 300));
        frmAlarm* ringing = AlarmWindows(window.get()).value(0);
        QVERIFY(ringing);
        QCOMPARE(Control<QPushButton>(ringing, "cmdReset")->text(), QStringLiteral("Reset to expire at 07:30"));
        Click(ringing, "cmdStop");
        QCOMPARE(env.state.alarms.AlarmCount, 1);
        QVERIFY(!env.state.alarms.Alarm(1).AlarmSet);
    }

    void stopDeletesItsOwnAlarmAfterEarlierOnesMoved()
    {
        TestEnvironment env;
        Store(env, {{"spare", " "}, {"B rings", "11:00"}, {"C", " "}});
        auto window = StartLoggedAt(env, QTime(10, 59, 50));
        ClickPanel(window.get(), "Alarm");
        TickAt(env, *window, QTime(11, 0, 0, 300));
        frmAlarm* ringing = AlarmWindows(window.get()).value(0);
        QVERIFY(ringing);
        QCOMPARE(ringing->Tag(), QStringLiteral("Alarm2"));

        auto* view = Control<QTreeView>(window.get(), "lstAlarmsReport");
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
        Click(window.get(), "cmdDelete"); // "spare" goes; "B rings" becomes number 1
        QCOMPARE(env.state.alarms.Alarm(1).Message, QStringLiteral("B rings"));
        QVERIFY(env.state.alarms.Alarm(1).Ringing);
        QCOMPARE(ringing->ExpirePtr, 1);
        QCOMPARE(ringing->Tag(), QStringLiteral("Alarm1"));

        Click(ringing, "cmdStop");
        QCOMPARE(env.state.alarms.AlarmCount, 1);
        QCOMPARE(env.state.alarms.Alarm(1).Message, QStringLiteral("C"));
        QVERIFY(TodaysLog(env).contains("\"Alarm acknowledged, terminated for  \",\"B rings\""));
    }

    void safetyCheckInRecordsTheLocation()
    {
        TestEnvironment env;
        Store(env, {{"Unit 7", "14:20", 1, 1, true, "00:15"}});
        auto window = StartLoggedAt(env, QTime(14, 5, 10));
        ClickPanel(window.get(), "Alarm");
        Click(window.get(), "cmdCheckIn");
        frmAlarm* checkIn = AlarmWindows(window.get()).value(0);
        QVERIFY(checkIn);
        QCOMPARE(Control<QLabel>(checkIn, "lblCaption")->text(), QStringLiteral("Safety Check In"));
        QVERIFY(!Control(checkIn, "Image1(0)")->isVisible() && !Control(checkIn, "Image1(1)")->isVisible());
        QVERIFY(!Control<QTimer>(checkIn, "tmrFlash")->isActive());
        QVERIFY(!Control<QTimer>(checkIn, "Timer1")->isActive());
        QVERIFY(!env.state.alarms.Alarm(1).AlarmSet);

        Control<QLineEdit>(checkIn, "txtLocation")->setText("north gate");
        Click(checkIn, "cmdReset");
        const AlarmRecord& a = env.state.alarms.Alarm(1);
        QVERIFY(a.AlarmSet);
        QCOMPARE(a.Expire, QStringLiteral("14:20"));
        QVERIFY(TodaysLog(env).endsWith(
            "\"SA\",1,\"Alarm acknowleged, reset for \",\"Unit 7\",\", expires at 14:20, north gate\"\r\n"));
        QCOMPARE(a.LastPosition, QStringLiteral("14:05 north gate"));
        auto* view = Control<QTreeView>(window.get(), "lstAlarmsReport");
        QCOMPARE(view->model()->index(0, 3).data().toString(), QStringLiteral("14:05 north gate"));
    }

    void sevenWindowsFillTheGridAndTheSeventhShows()
    {
        TestEnvironment env;
        QList<Stored> alarms;
        for (int i = 1; i <= 7; ++i)
            alarms << Stored{QStringLiteral("alarm %1").arg(i), "09:00"};
        Store(env, alarms);
        auto window = StartLoggedAt(env, QTime(8, 59, 50));
        TickAt(env, *window, QTime(9, 0, 0, 300));
        QCOMPARE(AlarmWindows(window.get()).size(), 7);
        const QRect area = window->screen()->availableGeometry();
        QVERIFY(area.height() >= 3 * 210); // room for the whole grid
        for (int n = 1; n <= 6; ++n) {
            frmAlarm* w = window->Ringing().AlarmWindow(n);
            QVERIFY(w);
            const QSize size = w->frameGeometry().size();
            const int c = (n - 1) % 6;
            QCOMPARE(w->pos(), area.topLeft() + QPoint((c % 2) * size.width(), (c / 2) * size.height()));
        }
        // Not on the first one's place: a step down and to the right, in view.
        const QPoint first = window->Ringing().AlarmWindow(1)->pos();
        const QPoint seventh = window->Ringing().AlarmWindow(7)->pos();
        QVERIFY(seventh.x() > first.x() && seventh.y() > first.y());
        QVERIFY(area.contains(window->Ringing().AlarmWindow(7)->frameGeometry()));
        QCOMPARE(Control<QToolButton>(window.get(), "Ringing")->text(), QStringLiteral("7 ringing"));
    }

    void aRingingSafetyAlarmAnswersOnlyInItsWindow()
    {
        TestEnvironment env;
        Store(env, {{"Unit 7", "14:20", 1, 1, true, "00:15"}, {"Depot", " "}});
        auto window = StartLoggedAt(env, QTime(14, 19, 50));
        ClickPanel(window.get(), "Alarm");
        TickAt(env, *window, QTime(14, 20, 0, 300));
        QCOMPARE(AlarmWindows(window.get()).size(), 1);
        const QByteArray logBefore = TodaysLog(env);

        auto* view = Control<QTreeView>(window.get(), "lstAlarmsReport");
        const QPoint row = view->visualRect(view->model()->index(0, 0)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row);
        QCOMPARE(AlarmWindows(window.get()).size(), 1); // no check-in window
        const AlarmRecord& a = env.state.alarms.Alarm(1);
        QVERIFY(a.Ringing && a.AlarmSet);
        for (const char* name : {"cmdSet", "cmdDelete", "cmdCheckIn"})
            QVERIFY2(!Control(window.get(), name)->isEnabled(), name);
        // Return in the time field would press Set: refused as well.
        auto* field = Control<TimeField>(window.get(), "edtExpire");
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(env.state.alarms.AlarmCount, 2);
        QVERIFY(a.Ringing);
        QCOMPARE(TodaysLog(env), logBefore);

        // Its own window answers it.
        Click(AlarmWindows(window.get()).first(), "cmdReset");
        QVERIFY(!a.Ringing);
        QVERIFY(Control(window.get(), "cmdCheckIn")->isEnabled());
    }

    void returnInTheLocationBoxPressesTheDefaultButton_data()
    {
        QTest::addColumn<int>("repeat");
        QTest::addColumn<QByteArray>("logged");
        QTest::newRow("retained: Reset")
            << 1 << QByteArray("\"Alarm acknowleged, reset for \",\"Gate\",\", expires at 09:00, north gate\"");
        QTest::newRow("not retained: Stop")
            << 0 << QByteArray("\"Alarm acknowledged, terminated for  \",\"Gate\",\", north gate\"");
    }
    void returnInTheLocationBoxPressesTheDefaultButton()
    {
        QFETCH(int, repeat);
        QFETCH(QByteArray, logged);
        TestEnvironment env;
        Store(env, {{"Gate", "09:00", repeat, 1}});
        auto window = StartLoggedAt(env, QTime(8, 59, 50));
        TickAt(env, *window, QTime(9, 0, 0, 300));
        frmAlarm* ringing = AlarmWindows(window.get()).value(0);
        QVERIFY(ringing);
        auto* location = Control<QLineEdit>(ringing, "txtLocation");
        QVERIFY(ActivateForKeys(ringing));
        location->setFocus();
        QTest::keyClicks(location, "north gate");
        QTest::keyClick(location, Qt::Key_Return);
        QVERIFY2(TodaysLog(env).trimmed().endsWith(logged), TodaysLog(env).constData());
        QVERIFY(AlarmWindows(window.get()).isEmpty());
    }

    void whenAnAlarmRings_data()
    {
        QTest::addColumn<QTime>("start");
        QTest::addColumn<QList<QTime>>("ticks");
        QTest::addColumn<QString>("offset");
        QTest::addColumn<QString>("expire");
        QTest::addColumn<bool>("rings");
        QTest::newRow("the first whole hour after start-up")
            << QTime(8, 59, 30) << QList<QTime>{QTime(9, 0, 0, 300)} << "0"
            << "09:00" << true;
        QTest::newRow("second 00 missed by the ticks")
            << QTime(8, 59, 30) << QList<QTime>{QTime(8, 59, 59, 800), QTime(9, 0, 1, 200)} << "0"
            << "09:00" << true;
        QTest::newRow("displayed clock three minutes ahead")
            << QTime(9, 56, 30) << QList<QTime>{QTime(9, 57, 0, 300)} << "3"
            << "10:00" << true;
        QTest::newRow("the start-up minute of a first start, once")
            << QTime(9, 0, 10) << QList<QTime>{QTime(9, 0, 30)} << "0"
            << "09:00" << true;
        QTest::newRow("typed as 25:00") << QTime(0, 59, 30) << QList<QTime>{QTime(1, 0, 0, 300)} << "0"
                                        << "25:00" << false;
    }
    void whenAnAlarmRings()
    {
        QFETCH(QTime, start);
        QFETCH(QList<QTime>, ticks);
        QFETCH(QString, offset);
        QFETCH(QString, expire);
        QFETCH(bool, rings);
        TestEnvironment env;
        env.store.Write("General", "InetMinOffset", offset);
        env.store.Write("General", "AutoSync", "-1"); // the offset holds only for the internet clock
        Store(env, {{"due", expire}});
        auto window = StartLoggedAt(env, start);
        for (const QTime& tick : ticks)
            TickAt(env, *window, tick);
        QCOMPARE(AlarmWindows(window.get()).size(), rings ? 1 : 0);
    }

    void soundAndFlashEveryTwoSeconds_data()
    {
        QTest::addColumn<QString>("audible");
        QTest::addColumn<QString>("audioPath");
        QTest::addColumn<QString>("played");
        QTest::newRow("default sound") << "1"
                                       << ""
                                       << "DefaultAlarm.Wav";
        QTest::newRow("the alarm's own sound") << "1"
                                               << "/sounds/bell.wav"
                                               << "/sounds/bell.wav";
        QTest::newRow("sound off") << "0"
                                   << ""
                                   << "";
    }
    void soundAndFlashEveryTwoSeconds()
    {
        QFETCH(QString, audible);
        QFETCH(QString, audioPath);
        QFETCH(QString, played);
        TestEnvironment env;
        env.store.Write("General", "Audible", audible);
        Store(env, {{"bell", "09:00"}});
        env.store.Write("Alarms", "AudioPath 1", audioPath);
        auto window = StartLoggedAt(env, QTime(8, 59, 50));
        TickAt(env, *window, QTime(9, 0, 0, 300));
        const QStringList once = played.isEmpty() ? QStringList() : QStringList{played};
        QCOMPARE(env.player.played, once); // heard as the window opens
        auto* bar = Control<QStatusBar>(window.get(), "stsBar");
        QVERIFY(!bar->autoFillBackground());
        QTRY_VERIFY_WITH_TIMEOUT(bar->autoFillBackground(), 8000); // the main window flashes
        QCOMPARE(env.player.played, once + once);

        Click(AlarmWindows(window.get()).first(), "cmdStop");
        QVERIFY(!bar->autoFillBackground()); // back to normal once answered
    }

    void twoRingingWindowsStillFlash()
    {
        TestEnvironment env;
        Store(env, {{"one", "09:00"}, {"two", "09:00"}});
        auto window = StartLoggedAt(env, QTime(8, 59, 50));
        TickAt(env, *window, QTime(9, 0, 0, 300));
        QCOMPARE(AlarmWindows(window.get()).size(), 2);
        auto* bar = Control<QStatusBar>(window.get(), "stsBar");
        QCOMPARE(env.player.played.size(), 2); // each heard as it opens
        QTRY_VERIFY_WITH_TIMEOUT(env.player.played.size() == 4, 8000);
        QVERIFY(bar->autoFillBackground());
    }

    // A sound that cannot play is said in the window while it goes on flashing, and goes when the sound is back.
    void soundUnavailableIsSaidInTheWindow()
    {
        TestEnvironment env;
        env.player.problems.insert("DefaultAlarm.Wav", "no sound server (Connection refused)");
        Store(env, {{"bell", "09:00"}});
        auto window = StartLoggedAt(env, QTime(8, 59, 50));
        TickAt(env, *window, QTime(9, 0, 0, 300));
        frmAlarm* ringing = AlarmWindows(window.get()).first();
        auto* line = Control<QLabel>(ringing, "lblSound");
        QVERIFY(line->isVisible()); // said as the window opens
        QCOMPARE(line->text(), QStringLiteral("sound unavailable: no sound server (Connection refused)"));
        QVERIFY(!line->geometry().intersects(Control(ringing, "cmdStop")->geometry()));
        QSignalSpy beats(Control<QTimer>(ringing, "tmrFlash"), &QTimer::timeout);
        QVERIFY(beats.wait(3000));
        QVERIFY(line->isVisible());
        QVERIFY(Control<QStatusBar>(window.get(), "stsBar")->autoFillBackground()); // still flashing

        env.player.problems.clear();
        QVERIFY(beats.wait(3000));
        QVERIFY(!line->isVisible());
        QCOMPARE(env.player.played.size(), 3);
    }

    // Every ringing window plays on a channel of its own, stopped when it is answered.
    void eachWindowsSoundStopsAtItsAnswer()
    {
        TestEnvironment env;
        Store(env, {{"one", "09:00"}, {"two", "09:00"}});
        auto window = StartLoggedAt(env, QTime(8, 59, 50));
        TickAt(env, *window, QTime(9, 0, 0, 300));
        const QList<frmAlarm*> ringing = AlarmWindows(window.get());
        QCOMPARE(ringing.size(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(env.player.playing, 2, 8000);
        QCOMPARE(env.player.opened, 2);
        Click(ringing.first(), "cmdStop");
        QCOMPARE(env.player.playing, 1);
        Click(AlarmWindows(window.get()).first(), "cmdStop");
        QCOMPARE(env.player.playing, 0);
    }

    void keysAnswerOnlyAWindowActiveForAMoment()
    {
        TestEnvironment env;
        Store(env, {{"Lone worker check", "06:00", 1, 1, true, "00:15"}});
        auto window = StartLoggedAt(env, QTime(5, 59, 50));
        TickAt(env, *window, QTime(6, 0, 0, 300));
        frmAlarm* ringing = AlarmWindows(window.get()).value(0);
        QVERIFY(ringing);
        QVERIFY(ringing->testAttribute(Qt::WA_ShowWithoutActivating));
        const QByteArray logBefore = TodaysLog(env);
        // Keys that reach it at once, as from typing that went on: nothing answers, nothing is typed.
        ringing->activateWindow();
        QTRY_VERIFY(ringing->isActiveWindow());
        auto* location = Control<QLineEdit>(ringing, "txtLocation");
        location->setFocus();
        QTest::keyClicks(location, "the crew reports in");
        QTest::keyClick(location, Qt::Key_Return);
        QTest::keyClick(Control(ringing, "cmdReset"), Qt::Key_Space);
        QCOMPARE(location->text(), QString());
        QVERIFY(env.state.alarms.Alarm(1).Ringing);
        QCOMPARE(TodaysLog(env), logBefore);
        // A moment later the keys are its own.
        QVERIFY(ActivateForKeys(ringing));
        location->setFocus();
        QTest::keyClicks(location, "yard");
        QTest::keyClick(location, Qt::Key_Return);
        QVERIFY(!env.state.alarms.Alarm(1).Ringing);
        QVERIFY(TodaysLog(env).endsWith("\", expires at 06:15, yard\"\r\n"));
    }

    // The exit question holds the main window alone: an alarm that rings meanwhile is answered by a
    // click, Alt+R reaches it from the question itself and from the main window, and the question
    // stays until it is answered.
    void ringingWindowsStayAnswerableWhileTheExitQuestionIsOpen()
    {
        TestEnvironment env;
        QtMessageBoxes boxes(env.clock);
        env.store.Write("General", "LogOn", "1");
        env.store.Write("General", "LogSafetyOnly", "False");
        Store(env, {{"one", "09:00", 1}, {"two", "09:00"}, {"later", "11:00"}});
        env.clock.Set(QDateTime(QDate(2004, 2, 4), QTime(8, 59, 50)));
        frmMain window(WithBoxes(env, boxes), env.state);
        window.Form_Load();
        window.findChild<QTimer*>("tmrMain")->stop();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.close();
        QMessageBox* question = OpenBox();
        QVERIFY(question);
        QCOMPARE(question->windowTitle(), QStringLiteral("Exit Veltrane"));
        QVERIFY(window.isVisible());

        TickAt(env, window, QTime(9, 0, 0, 300));
        frmAlarm* one = window.Ringing().AlarmWindow(1);
        frmAlarm* two = window.Ringing().AlarmWindow(2);
        QVERIFY(one && two);
        question->activateWindow();
        QTRY_VERIFY(question->isActiveWindow());
        QTest::keyClick(question, Qt::Key_R, Qt::AltModifier);
        QTRY_COMPARE(QApplication::activeWindow(), one);
        QTest::mouseClick(Control<QPushButton>(one, "cmdStop"), Qt::LeftButton);
        QVERIFY(TodaysLog(env).contains("\"SA\",0,\"Alarm acknowledged, terminated for  \",\"one\",\"\""));
        window.activateWindow();
        QTRY_VERIFY(window.isActiveWindow());
        QTest::keyClick(&window, Qt::Key_R, Qt::AltModifier);
        QTRY_COMPARE(QApplication::activeWindow(), two);
        QTest::mouseClick(Control<QPushButton>(two, "cmdStop"), Qt::LeftButton);
        QVERIFY(TodaysLog(env).contains("\"SA\",0,\"Alarm acknowledged, terminated for  \",\"two\",\"\""));

        QCOMPARE(OpenBox(), question); // still asking
        QTest::mouseClick(question->button(QMessageBox::No), Qt::LeftButton);
        QTRY_VERIFY(!OpenBox());
        QVERIFY(window.isVisible());
        QVERIFY(!TodaysLog(env).contains("\"EX\""));
    }

    void theMainWindowKeyStepsThroughTheRingingWindows()
    {
        TestEnvironment env;
        Store(env, {{"one", "09:00"}, {"quiet", " "}, {"two", "09:00"}});
        auto window = StartLoggedAt(env, QTime(8, 59, 50));
        TickAt(env, *window, QTime(9, 0, 0, 300));
        QCOMPARE(AlarmWindows(window.get()).size(), 2);
        auto* count = Control<QToolButton>(window.get(), "Ringing");
        QVERIFY(count->isVisible());
        QCOMPARE(count->text(), QStringLiteral("2 ringing"));
        QVERIFY(count->toolTip().contains(QKeySequence(Qt::ALT | Qt::Key_R).toString(QKeySequence::NativeText)));
        QCOMPARE(window->Ringing().AlarmWindow(1)->accessibleName(), QStringLiteral("Expired Alarm: one"));
        QCOMPARE(window->Ringing().AlarmWindow(1)->windowTitle().trimmed(), QString());

        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
        QTRY_COMPARE(QApplication::activeWindow(), window->Ringing().AlarmWindow(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier); // the next one
        QTRY_COMPARE(QApplication::activeWindow(), window->Ringing().AlarmWindow(3));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier); // round again
        QTRY_COMPARE(QApplication::activeWindow(), window->Ringing().AlarmWindow(1));

        Click(window->Ringing().AlarmWindow(1), "cmdStop");
        QCOMPARE(count->text(), QStringLiteral("1 ringing"));
        Click(AlarmWindows(window.get()).value(0), "cmdStop");
        QVERIFY(!count->isVisible());
    }

    void theRingingSetIsRecordedAsItChanges()
    {
        TestEnvironment env;
        Store(env, {{"spare", " "}, {"Gate", "09:00", 1}, {"Yard", "09:00"}});
        auto window = StartLoggedAt(env, QTime(8, 59, 50));
        TickAt(env, *window, QTime(9, 0, 0, 300));
        QCOMPARE(Recorded(env), (QStringList{"2 Gate 09:00", "3 Yard 09:00"}));
        QCOMPARE(env.ringing.recorded.first().since, QDateTime(QDate(2004, 2, 4), QTime(9, 0)));
        ClickPanel(window.get(), "Alarm");
        auto* view = Control<QTreeView>(window.get(), "lstAlarmsReport");
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
        Click(window.get(), "cmdDelete"); // the others move down one number
        QCOMPARE(Recorded(env), (QStringList{"1 Gate 09:00", "2 Yard 09:00"}));
        Click(window->Ringing().AlarmWindow(1), "cmdReset");
        QCOMPARE(Recorded(env), QStringList{"2 Yard 09:00"});
        Click(window->Ringing().AlarmWindow(2), "cmdStop");
        QVERIFY(env.ringing.recorded.isEmpty());
    }

    void stillUnansweredAlarmsRingAgainAtStart_data()
    {
        QTest::addColumn<int>("recordedNumber");
        QTest::addColumn<int>("ringsAs");
        QTest::newRow("at its number") << 2 << 2;
        QTest::newRow("moved since: found by message and time") << 1 << 2;
        QTest::newRow("gone from the table") << 5 << 0;
    }
    void stillUnansweredAlarmsRingAgainAtStart()
    {
        QFETCH(int, recordedNumber);
        QFETCH(int, ringsAs);
        TestEnvironment env;
        Store(env, {{"spare", " "}, {"Lone worker check", "06:21", 1, 1, true, "00:15"}});
        env.ringing.recorded = {{recordedNumber, QStringLiteral("Lone worker check"), QStringLiteral("06:21"),
                                 QString(), QDateTime(), QDateTime(), QString(), false}};
        if (ringsAs == 0)
            env.ringing.recorded.first().message = QStringLiteral("Deleted meanwhile");
        auto window = StartLoggedAt(env, QTime(6, 40, 10));
        const QList<frmAlarm*> open = AlarmWindows(window.get());
        QCOMPARE(open.size(), ringsAs ? 1 : 0);
        if (!ringsAs) {
            QVERIFY(env.ringing.recorded.isEmpty());
            return;
        }
        QCOMPARE(open.first()->ExpirePtr, ringsAs);
        QCOMPARE(Control<QLabel>(open.first(), "lblExpired")->text(),
                 QStringLiteral("Expired on 06:21 (still unanswered when Veltrane stopped)"));
        QVERIFY(env.state.alarms.Alarm(ringsAs).Ringing);
        QVERIFY(TodaysLog(env).contains("\"06:40\",\"EA\",1,\"Alarm Expired for \",\"Lone worker check\","
                                        "\" (still unanswered when Veltrane stopped)\""));
        QCOMPARE(Recorded(env), QStringList{QString::number(ringsAs) + " Lone worker check 06:21"});
        QCOMPARE(Control<QToolButton>(window.get(), "Ringing")->text(), QStringLiteral("1 ringing"));
    }

    void aLongMessageShowsWhole()
    {
        TestEnvironment env;
        const QString message =
            QString(QStringLiteral("Call the second crew at the north yard gate ")).repeated(3).left(100);
        Store(env, {{message, "09:00", 1, 1, true, "00:15"}});
        auto window = StartLoggedAt(env, QTime(8, 59, 50));
        TickAt(env, *window, QTime(9, 0, 0, 300));
        frmAlarm* ringing = AlarmWindows(window.get()).value(0);
        QVERIFY(ringing);
        auto* label = Control<QLabel>(ringing, "lblMessage");
        QVERIFY(label->height() >= label->heightForWidth(label->width()));
        QVERIFY(label->height() > 44);
        // What lies below the message moved down with it.
        QVERIFY(Control(ringing, "lblLocation")->y() > label->geometry().bottom());
        QVERIFY(Control(ringing, "cmdStop")->geometry().bottom() < ringing->height());
    }

    void oneCheckInWindowPerAlarm()
    {
        TestEnvironment env;
        Store(env, {{"Unit 7", "14:20", 1, 1, true, "00:15"}, {"Depot", " "}});
        auto window = StartLoggedAt(env, QTime(14, 5, 10));
        ClickPanel(window.get(), "Alarm");
        Click(window.get(), "cmdCheckIn");
        auto* view = Control<QTreeView>(window.get(), "lstAlarmsReport");
        const QPoint row = view->visualRect(view->model()->index(0, 0)).center();
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row);
        Click(window.get(), "cmdCheckIn");
        QCOMPARE(AlarmWindows(window.get()).size(), 1);
        frmAlarm* checkIn = AlarmWindows(window.get()).first();

        // Its alarm cannot be deleted meanwhile, nor its time or kind changed.
        QVERIFY(!Control(window.get(), "cmdDelete")->isEnabled());
        for (const char* name : {"edtExpire", "optClock", "optTimer", "chkRepeat", "chkSafety"})
            QVERIFY2(!Control(window.get(), name)->isEnabled(), name);
        auto* field = Control<TimeField>(window.get(), "edtExpire");
        QTest::keyClicks(field, "0230");
        QCOMPARE(env.state.alarms.Alarm(1).Interval, QStringLiteral("00:15"));

        Click(checkIn, "cmdReset");
        QCOMPARE(TodaysLog(env).count("\"Alarm acknowleged, reset for \",\"Unit 7\""), 1);
        QVERIFY(AlarmWindows(window.get()).isEmpty());
        QVERIFY(Control(window.get(), "cmdDelete")->isEnabled());
        QVERIFY(Control(window.get(), "edtExpire")->isEnabled());
        Click(window.get(), "cmdDelete");
        QCOMPARE(env.state.alarms.AlarmCount, 1);
    }

    void aRingingAlarmsTimeAndKindStayAsItsWindowSays()
    {
        TestEnvironment env;
        Store(env, {{"Retained", "01:09", 1}});
        auto window = StartLoggedAt(env, QTime(1, 8, 50));
        ClickPanel(window.get(), "Alarm");
        TickAt(env, *window, QTime(1, 9, 0, 300));
        frmAlarm* ringing = AlarmWindows(window.get()).value(0);
        QVERIFY(ringing);
        for (const char* name : {"edtExpire", "optClock", "optTimer", "chkRepeat", "chkSafety"})
            QVERIFY2(!Control(window.get(), name)->isEnabled(), name);
        auto* field = Control<TimeField>(window.get(), "edtExpire");
        QTest::keyClicks(field, "0230");
        QTest::mouseClick(Control(window.get(), "optTimer"), Qt::LeftButton);
        QVERIFY(!env.state.alarms.Alarm(1).TypeTimer);
        Click(ringing, "cmdReset");
        QVERIFY(TodaysLog(env).endsWith("\"Retained\",\", expires at 01:09\"\r\n"));
        QVERIFY(field->isEnabled());
    }

    void noteGoesToTheLogbook()
    {
        TestEnvironment env;
        Store(env, {{"Unit 7", "14:20", 1, 1, true, "00:15"}, {"Depot", "15:00"}});
        auto window = StartLoggedAt(env, QTime(14, 5, 10));
        ClickPanel(window.get(), "Alarm");
        Click(window.get(), "cmdNote");
        QWidget* note = window->findChild<QWidget*>("frmNote");
        QVERIFY(note && note->isVisible());
        QCOMPARE(note->windowTitle(), QStringLiteral("Write a note to the Logbook (Max. 60 characters)"));
        QCOMPARE(Control<QLabel>(note, "lblAlarm")->text(), QStringLiteral("Unit 7"));
        QCOMPARE(Control<TimeField>(note, "edtTime")->Value(), QStringLiteral("14:05"));
        Control<QLineEdit>(note, "txtNote")->setText("Called in, all well");
        Control<TimeField>(note, "edtTime")->SetValue("25:70");
        Click(note, "cmdOK");
        QVERIFY(TodaysLog(env).endsWith("\"NT\",1,\"Unit 7: \",\"Called in, all well\",\" (25:70)\"\r\n"));
    }
};

QTEST_MAIN(TestAlarmWindows)
#include "test_alarmwindows.moc"
