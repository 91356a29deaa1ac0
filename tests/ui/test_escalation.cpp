/*
 * Follows safety alarms from their due time until they are overdue, with a clock the tests move by
 * hand, and checks what the operator, the logbook, the sound player and the site's own program
 * get. A test writes its settings and alarms to the store, starts the main window shortly before
 * the due time and then ticks it minute by minute; the window acts on the times it is given. The
 * flash timer of an alarm window and the started programs run in real time, so those results are
 * waited for. Each test has its own environment, and with it its own store, folder, log and
 * player.
 */
#include "core/Colours.h"
#include "support/TestEnvironment.h"
#include "support/WaveFiles.h"
#include "ui/alarms/frmAlarm.h"
#include "ui/main/frmMain.h"
#include "ui/widgets/Painting.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Gives the first visible alarm window, or null. It does not ask whether the window rings, so it
// also finds the operator's check-in window.
frmAlarm* RingingWindow(QWidget* main)
{
    for (frmAlarm* window : main->findChildren<frmAlarm*>())
        if (window->isVisible())
            return window;
    return nullptr;
}

// The full path in the environment's folder, which the player must be given even when the current
// folder is another.
QString UrgentSound(const TestEnvironment& env) { return env.folder.filePath("UrgentAlarm.Wav"); }

QString Caption(frmAlarm* window) { return Control<QLabel>(window, "lblCaption")->text(); }

// The log's entries of this code that say the alarm is overdue.
qsizetype OverdueEntries(const TestEnvironment& env)
{
    // The text stops after "overdue since", so an entry counts with or without a note about the
    // command behind it. The entry for a gateway's end reads "overdue gateway" and is not counted.
    return TodaysLog(env).count("\"EA\",1,\"Alarm Expired for \",\"Unit 7\",\", overdue since");
}

// Unit 7's alarm, due at 10:00, rings; EscalateMinutes is set as given.
std::unique_ptr<frmMain> RingAtTen(TestEnvironment& env, int safety, bool timer, const QString& escalate)
{
    // The settings and the alarm are stored before the window starts at 9:59:30. The tick just
    // after 10:00 then carries the clock over the due time, and the alarm window opens.
    env.store.Write("General", "EscalateMinutes", escalate);
    Store(env, {{"Unit 7", "10:00", 1, safety, timer, "00:30"}});
    auto window = StartLoggedAt(env, QTime(9, 59, 30));
    TickAt(env, *window, QTime(10, 0, 0, 300));
    return window;
}

// The main window's beat at each minute from..to, 300 ms into it.
void TickMinutes(TestEnvironment& env, frmMain& window, int from, int to)
{
    // Both ends are included: 1 to 4 gives ticks at 10:01, 10:02, 10:03 and 10:04. The hour is
    // fixed at ten, so the minutes must stay below 60.
    for (int minute = from; minute <= to; ++minute)
        TickAt(env, window, QTime(10, minute, 0, 300));
}

} // namespace

class TestEscalation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { PinLocale(); }

    void anUnansweredSafetyAlarmEscalatesOnce_data()
    {
        QTest::addColumn<int>("safety");
        QTest::addColumn<bool>("timer");
        QTest::addColumn<QString>("escalate");
        QTest::addColumn<int>("answeredAt"); // minute after 10:00; -1 unanswered
        QTest::addColumn<bool>("overdue");
        QTest::addColumn<QByteArray>("answer"); // the end of the answer's entry
        // In the first two rows the limit of five minutes passes unanswered. The next two keep the
        // same clock, but take away the safety flag or the limit, and nothing may change at 10:05.
        QTest::newRow("safety expiry") << 1 << false << "5" << -1 << true << QByteArray();
        QTest::newRow("check-in timer") << 1 << true << "5" << -1 << true << QByteArray();
        QTest::newRow("a plain alarm never escalates") << 0 << false << "5" << -1 << false << QByteArray();
        QTest::newRow("EscalateMinutes=0 turns it off") << 1 << false << "0" << -1 << false << QByteArray();
        // One minute before the limit, so the entry must carry no word of being overdue.
        QTest::newRow("answered before the limit")
            << 1 << false << "5" << 4 << false
            << QByteArray("\"10:04\",\"SA\",1,\"Alarm acknowledged, terminated for  \",\"Unit 7\",\", \"\r\n");
        // One minute past the limit: the answer's entry repeats since when the alarm was overdue,
        // 10:05 and not the time of the answer.
        QTest::newRow("answered after the limit")
            << 1 << false << "5" << 6 << true
            << QByteArray("\"10:06\",\"SA\",1,\"Alarm acknowledged, terminated for  \",\"Unit 7\","
                          "\", , answered overdue since 10:05\"\r\n");
    }
    void anUnansweredSafetyAlarmEscalatesOnce()
    {
        QFETCH(int, safety);
        QFETCH(bool, timer);
        QFETCH(QString, escalate);
        QFETCH(int, answeredAt);
        QFETCH(bool, overdue);
        QFETCH(QByteArray, answer);
        TestEnvironment env;
        auto window = RingAtTen(env, safety, timer, escalate);
        frmAlarm* ringing = RingingWindow(window.get());
        QVERIFY(ringing);
        // Caption and heading size before the limit are kept for comparison, since the caption
        // differs between the kinds of alarm.
        const QString expired = Caption(ringing);
        const int headingSize = Control<QLabel>(ringing, "lblCaption")->font().pointSize();

        TickMinutes(env, *window, 1, 4);
        QCOMPARE(Caption(ringing), expired); // not yet: four minutes
        QCOMPARE(OverdueEntries(env), 0);
        // The clock still runs past 10:05 after the answer. That the log ends with the answer's
        // entry shows that nothing was written later.
        if (answeredAt == 4) {
            Click(ringing, "cmdStop");
            TickMinutes(env, *window, 5, 7);
            QVERIFY(TodaysLog(env).endsWith(answer));
            QCOMPARE(OverdueEntries(env), 0);
            QVERIFY(!env.player.played.contains(UrgentSound(env)));
            return;
        }

        // Due at 10:00 plus five minutes: this tick is the first at which the alarm counts as
        // overdue. Rows that do not escalate must keep their caption and play no urgent sound.
        TickMinutes(env, *window, 5, 5);
        QCOMPARE(Caption(ringing), overdue ? QStringLiteral("OVERDUE since 10:05") : expired);
        QCOMPARE(OverdueEntries(env), overdue ? 1 : 0);
        if (overdue) {
            QVERIFY(TodaysLog(env).endsWith(
                "\"10:05\",\"EA\",1,\"Alarm Expired for \",\"Unit 7\",\", overdue since 10:05\"\r\n"));
            // Only growth is checked, not a size, so the test does not depend on the desktop's
            // font.
            QVERIFY(Control<QLabel>(ringing, "lblCaption")->font().pointSize() > headingSize);
            QCOMPARE(BackColorOf(ringing), AlarmRed);
            QVERIFY(ringing->accessibleName().startsWith("OVERDUE since 10:05: Unit 7"));
            // The last sound asked for is the urgent one, and a count of one means it does not
            // play on top of the alarm's own.
            QCOMPARE(env.player.played.value(env.player.played.size() - 1), UrgentSound(env));
            QCOMPARE(env.player.playing, 1);
        } else {
            QVERIFY(!env.player.played.contains(UrgentSound(env)));
        }
        TickMinutes(env, *window, 6, 6);
        // An answer is still possible once the alarm is overdue, and it must silence the urgent
        // sound too.
        if (answeredAt == 6) {
            Click(ringing, "cmdStop");
            QVERIFY(TodaysLog(env).endsWith(answer));
            QCOMPARE(env.player.playing, 0);
        }
        // Fourteen more minutes, well over a second period of five, must not add another entry.
        // The answered row goes through them as well, with its alarm already ended.
        TickMinutes(env, *window, 7, 20);
        QCOMPARE(OverdueEntries(env), overdue ? 1 : 0); // once
    }

    // The operator's own check-in window does not ring, and so is never overdue.
    void anOpenCheckInWindowDoesNotEscalate()
    {
        TestEnvironment env;
        env.store.Write("General", "EscalateMinutes", "1");
        // The alarm is due at 10:30 and the ticks end at 10:10, so it does not ring itself. An
        // overdue entry could only come from the check-in window, which by then has stood open ten
        // times the limit of one minute.
        Store(env, {{"Unit 7", "10:30", 1, 1, true, "00:30"}});
        auto window = StartLoggedAt(env, QTime(10, 0, 10));
        ClickPanel(window.get(), "Alarm");
        Click(window.get(), "cmdCheckIn");
        frmAlarm* checkIn = RingingWindow(window.get());
        QVERIFY(checkIn);
        TickMinutes(env, *window, 1, 10);
        QCOMPARE(Caption(checkIn), QStringLiteral("Safety Check In"));
        QVERIFY(!TodaysLog(env).contains("overdue"));
        QVERIFY(env.player.played.isEmpty());
    }

    // The first stage plays the alarm's own sound; once overdue each beat plays the urgent one.
    void theUrgentSoundReplacesTheNamedOne()
    {
        TestEnvironment env;
        env.store.Write("General", "EscalateMinutes", "1");
        Store(env, {{"Unit 7", "10:00", 1, 1}});
        // Written after Store has put the alarm in place; the 1 in the key is the number of the
        // only alarm.
        env.store.Write("Alarms", "AudioPath 1", "/sounds/bell.wav");
        auto window = StartLoggedAt(env, QTime(9, 59, 30));
        TickAt(env, *window, QTime(10, 0, 0, 300));
        frmAlarm* ringing = RingingWindow(window.get());
        QVERIFY(ringing);
        QCOMPARE(env.player.played, QStringList{"/sounds/bell.wav"}); // as it opens
        // The window's flash timer gives the beats, in real time; moving the test's clock does not
        // hurry it.
        QSignalSpy beats(Control<QTimer>(ringing, "tmrFlash"), &QTimer::timeout);
        QVERIFY(beats.wait(3000));
        // One sound as the window opened and one at the beat make two.
        QCOMPARE(env.player.played, (QStringList{"/sounds/bell.wav", "/sounds/bell.wav"}));
        TickAt(env, *window, QTime(10, 1, 0, 300));
        QVERIFY(beats.wait(3000));
        // Two urgent sounds follow: one at once with the tick that made the alarm overdue, one
        // with the next beat. The alarm's own sound is not heard again.
        QCOMPARE(env.player.played,
                 (QStringList{"/sounds/bell.wav", "/sounds/bell.wav", UrgentSound(env), UrgentSound(env)}));
    }

    // The urgent sound is the program folder's, whatever the current folder is;
    // when it cannot play, the alarm's own sound goes on and the window says why.
    void withoutTheUrgentSoundTheAlarmsOwnGoesOn_data()
    {
        QTest::addColumn<QString>("own"); // the alarm's sound; empty for the default
        QTest::addColumn<bool>("ownPlays");
        QTest::addColumn<QString>("said");
        // What the window says has two halves: why the urgent sound failed, then whether the
        // alarm's own sound plays or why it fails as well.
        QTest::newRow("its own sound") << "/sounds/bell.wav" << true
                                       << "urgent sound unavailable: UrgentAlarm.Wav: no such file; the alarm's "
                                          "own sound plays";
        QTest::newRow("the default sound") << "" << true
                                           << "urgent sound unavailable: UrgentAlarm.Wav: no such file; the "
                                              "alarm's own sound plays";
        QTest::newRow("no sound at all") << "/sounds/bell.wav" << false
                                         << "urgent sound unavailable: UrgentAlarm.Wav: no such file; sound "
                                            "unavailable: bell.wav: busy";
    }
    void withoutTheUrgentSoundTheAlarmsOwnGoesOn()
    {
        QFETCH(QString, own);
        QFETCH(bool, ownPlays);
        QFETCH(QString, said);
        TestEnvironment env;
        QTemporaryDir elsewhere;
        // With another current folder, a bare file name would lead to a different path from the
        // one the problem is filed under, and the expected texts would not appear.
        QDir::setCurrent(elsewhere.path());
        env.player.problems.insert(UrgentSound(env), "UrgentAlarm.Wav: no such file");
        // The sound that has to step in: the alarm's own if it has one, otherwise the default from
        // the settings.
        const QString played = own.isEmpty() ? env.folder.filePath("DefaultAlarm.Wav") : own;
        if (!ownPlays)
            env.player.problems.insert(played, "bell.wav: busy");
        env.store.Write("General", "EscalateMinutes", "1");
        env.store.Write("General", "Sound", env.folder.filePath("DefaultAlarm.Wav"));
        Store(env, {{"Unit 7", "10:00", 1, 1}});
        // Left unwritten for the default row, so that the alarm has no sound of its own.
        if (!own.isEmpty())
            env.store.Write("Alarms", "AudioPath 1", own);
        auto window = StartLoggedAt(env, QTime(9, 59, 30));
        TickAt(env, *window, QTime(10, 0, 0, 300));
        TickAt(env, *window, QTime(10, 1, 0, 300));
        frmAlarm* ringing = RingingWindow(window.get());
        QVERIFY(ringing);
        QCOMPARE(Caption(ringing), QStringLiteral("OVERDUE since 10:01"));
        // Only the last two requests are compared, as the first stage has already played: the
        // urgent sound is tried, refused, and followed at once by the other.
        QCOMPARE(env.player.played.mid(env.player.played.size() - 2), (QStringList{UrgentSound(env), played}));
        // With both sounds refused nothing plays, and the line in the window is all that tells the
        // operator.
        QCOMPARE(env.player.playing, ownPlays ? 1 : 0);
        auto* sound = Control<QLabel>(ringing, "lblSound");
        // Asks whether the line itself was hidden, which does not depend on the windows around it
        // being shown.
        QVERIFY(!sound->isHidden());
        QCOMPARE(sound->text(), said);

        // Each beat tries the urgent sound first.
        QSignalSpy beats(Control<QTimer>(ringing, "tmrFlash"), &QTimer::timeout);
        // The failure is not remembered: the next beat asks for the urgent sound again, so it
        // would be heard as soon as it can be played.
        QVERIFY(beats.wait(3000));
        QCOMPARE(env.player.played.mid(env.player.played.size() - 2), (QStringList{UrgentSound(env), played}));
    }

    // Checked at start-up with the default sound, while alarms are heard and escalate.
    void theUrgentSoundIsCheckedAtStartUp_data()
    {
        QTest::addColumn<QString>("audible");
        QTest::addColumn<QString>("escalate");
        QTest::addColumn<QByteArray>("urgentFile"); // empty: none
        QTest::addColumn<QString>("notice");        // its first line; empty: none
        // The first two rows differ in their notice, for no file and for a file that is not a
        // sound. The last two lack the file as well, but with no escalation or no sound it would
        // not be needed, so nothing may be said.
        QTest::newRow("missing") << "1"
                                 << "5" << QByteArray() << "Notice - Can not find sound file: ";
        QTest::newRow("not a wave file") << "1"
                                         << "5" << QByteArray("not a sound") << "Notice - Can not play sound file: ";
        QTest::newRow("in its place") << "1"
                                      << "5" << WaveBytes({}, 2205) << "";
        QTest::newRow("missing, no escalation") << "1"
                                                << "0" << QByteArray() << "";
        QTest::newRow("missing, no sound at all") << "0"
                                                  << "5" << QByteArray() << "";
    }
    void theUrgentSoundIsCheckedAtStartUp()
    {
        QFETCH(QString, audible);
        QFETCH(QString, escalate);
        QFETCH(QByteArray, urgentFile);
        QFETCH(QString, notice);
        TestEnvironment env;
        QTemporaryDir elsewhere;
        QDir::setCurrent(elsewhere.path());
        // Any file already at that path goes first, so that the rows without content really start
        // without it.
        QFile::remove(UrgentSound(env));
        if (!urgentFile.isEmpty())
            WriteTestFile(UrgentSound(env), urgentFile);
        env.store.Write("General", "Sound", env.folder.filePath("DefaultAlarm.Wav"));
        env.store.Write("General", "Audible", audible);
        env.store.Write("General", "EscalateMinutes", escalate);
        // No alarm is stored or due: loading the main window must be enough to bring the notice.
        auto window = env.LoadMainWindow();
        QStringList texts;
        for (const MessageBoxRequest& box : env.messages.Shown())
            texts << box.text;
        // No message box of any kind may appear, not just no notice about this sound.
        if (notice.isEmpty()) {
            QVERIFY2(texts.isEmpty(), qPrintable(texts.join('\n')));
            return;
        }
        QCOMPARE(texts.size(), 1);
        // The notice names the full path, so the operator sees in which folder the file is
        // expected.
        QVERIFY2(texts.first().startsWith(notice + UrgentSound(env)), qPrintable(texts.first()));
        QVERIFY(texts.first().endsWith("\rOverdue safety alarms go on with their own sound."));
        QVERIFY(env.state.settings.Audible); // the other alarms are heard as usual
    }

    // The site's program gets the message, the due time and the minutes overdue,
    // each an argument of its own, however the message reads to a shell.
    void theEscalationCommandGetsItsArguments()
    {
        TestEnvironment env;
        const QString script = env.folder.filePath("gateway.sh");
        const QString record = env.folder.filePath("arguments");
        // The script writes its arguments one to a line into a .part file and renames it at the
        // end. The record therefore appears only when complete, and waiting for it to exist is
        // enough before reading it.
        WriteTestFile(script,
                      "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + record.toUtf8() +
                          ".part\"\nmv \"" + record.toUtf8() + ".part\" \"" + record.toUtf8() + "\"\n");
        // The program is started directly, so the script needs the right to be executed.
        QFile(script).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.store.Write("General", "EscalateCommand", script);
        env.store.Write("General", "EscalateMinutes", "5");
        // The message holds a command substitution and a semicolon. A shell would act on both;
        // passed as one argument they arrive as plain text.
        Store(env, {{"Unit 7 $(touch hacked); echo", "10:00", 1, 1}});
        auto window = StartLoggedAt(env, QTime(9, 59, 30));
        TickAt(env, *window, QTime(10, 0, 0, 300));
        TickMinutes(env, *window, 1, 5);
        QTRY_VERIFY(TodaysLog(env).contains("\",\", overdue since 10:05\"\r\n")); // once it has started
        QTRY_VERIFY(QFile::exists(record));
        QFile written(record);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // Three lines for three arguments. The minutes are counted from the due time: 10:00 to
        // 10:05 gives 5.
        QCOMPARE(written.readAll(), QByteArray("Unit 7 $(touch hacked); echo\n10:00\n5\n"));
        QVERIFY(!QFile::exists(env.folder.filePath("hacked")));

        // The end of the program is a second entry, apart from the one about its start, and comes
        // whenever the process finishes.
        QTRY_VERIFY(TodaysLog(env).endsWith("\"EA\",1,\"Alarm Expired for \",\"Unit 7 $(touch hacked); echo\","
                                            "\", overdue gateway ended with status 0\"\r\n"));

        // Four more minutes overdue must start nothing: one entry for the start and one for the
        // end remain the total.
        TickMinutes(env, *window, 6, 9);
        QCOMPARE(TodaysLog(env).count("overdue since"), 1); // escalated, and the program started, once
        QCOMPARE(TodaysLog(env).count("overdue gateway"), 1);
    }

    // The gateway's end is logged; one that fails is on the desk, in red, until a
    // later escalation's gateway ends well.
    void aFailedGatewayShowsOnTheDeskUntilOneSucceeds()
    {
        TestEnvironment env;
        const QString script = env.folder.filePath("gateway.sh");
        const QString status = env.folder.filePath("status");
        // The exit status is read from a file at each run, so the same command can fail for one
        // alarm and succeed for the next.
        WriteTestFile(script, "#!/bin/sh\nexit $(cat '" + status.toUtf8() + "')\n");
        QFile(script).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        WriteTestFile(status, "3\n");
        env.store.Write("General", "EscalateCommand", script);
        env.store.Write("General", "EscalateMinutes", "5");
        // With a limit of five minutes Unit 7 is overdue at 10:05 and Unit 8 at 10:07, which gives
        // two runs with time between them to change the status.
        Store(env, {{"Unit 7", "10:00", 1, 1}, {"Unit 8", "10:02", 1, 1}});
        auto window = StartLoggedAt(env, QTime(9, 59, 30));
        auto* panel = Control(window.get(), "stsBar")->findChild<QLabel*>("Status");
        // Taken before any alarm rings, to be compared once the failure has been cleared.
        const QString normal = panel->text();
        // Starts at minute 0, so the same loop first makes Unit 7 ring and then takes it past its
        // limit.
        TickMinutes(env, *window, 0, 5);
        QTRY_VERIFY2(TodaysLog(env).contains("\"EA\",1,\"Alarm Expired for \",\"Unit 7\","
                                             "\", overdue gateway ended with status 3\"\r\n"),
                     TodaysLog(env).constData());
        QVERIFY2(panel->text().startsWith(QLatin1String("Overdue gateway ended with status 3, ")),
                 qPrintable(panel->text()));
        // The short text on the panel is red, while its tip carries the details: the command, the
        // alarm it was for, since when, and the status.
        QCOMPARE(BackColorOf(panel), AlarmRed);
        QVERIFY2(panel->toolTip().contains("EscalateCommand " + script +
                                           ", for \"Unit 7\" overdue since 10:05, "
                                           "ended with status 3"),
                 qPrintable(panel->toolTip()));

        // Changed after the first run has ended and before the second starts, so each run reads
        // the status meant for it.
        WriteTestFile(status, "0\n");
        TickMinutes(env, *window, 6, 7); // Unit 8 is overdue at 10:07
        QTRY_VERIFY(TodaysLog(env).contains("\"Unit 8\",\", overdue gateway ended with status 0\"\r\n"));
        // The second success clears the first failure entirely: text, colour and tip go back,
        // although Unit 7 itself has not been answered.
        QCOMPARE(panel->text(), normal);
        QVERIFY(!panel->autoFillBackground());
        QVERIFY(!panel->toolTip().contains("EscalateCommand"));
    }

    void aMissingEscalationCommandIsLogged()
    {
        TestEnvironment env;
        const QString missing = env.folder.filePath("no-such-gateway");
        env.store.Write("General", "EscalateCommand", missing);
        auto window = RingAtTen(env, 1, false, "5");
        TickMinutes(env, *window, 1, 5);
        // Stops before the reason, whose wording comes from the system. The failure to start
        // stands in the same entry as the overdue time, not in one of its own.
        const QByteArray expected =
            "\"Unit 7\",\", overdue since 10:05, EscalateCommand " + missing.toUtf8() + " did not start: ";
        QTRY_VERIFY2(TodaysLog(env).contains(expected), TodaysLog(env).constData());
        // The alarm escalates in its own window even though the command could not be started.
        QCOMPARE(Caption(RingingWindow(window.get())), QStringLiteral("OVERDUE since 10:05"));
        // Not only in the logbook: the desk says so.
        auto* panel = Control(window.get(), "stsBar")->findChild<QLabel*>("Status");
        QVERIFY2(panel->text().startsWith(QLatin1String("Overdue gateway did not start, ")), qPrintable(panel->text()));
        QCOMPARE(BackColorOf(panel), AlarmRed);
        QVERIFY(panel->toolTip().contains("EscalateCommand " + missing +
                                          ", for \"Unit 7\" overdue since 10:05, did not start: "));
        QCOMPARE(TodaysLog(env).count("overdue gateway"), 0); // nothing ran, so nothing ended
    }
};

QTEST_MAIN(TestEscalation)
#include "test_escalation.moc"
