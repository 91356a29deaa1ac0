#include "support/TestEnvironment.h"
#include "support/WaveFiles.h"
#include "ui/alarms/frmAlarm.h"
#include "ui/main/frmMain.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

frmAlarm* RingingWindow(QWidget* main)
{
    for (frmAlarm* window : main->findChildren<frmAlarm*>())
        if (window->isVisible())
            return window;
    return nullptr;
}

QString Caption(frmAlarm* window) { return Control<QLabel>(window, "lblCaption")->text(); }

// The log's entries of this code that say the alarm is overdue.
qsizetype OverdueEntries(const TestEnvironment& env)
{
    return TodaysLog(env).count("\"EA\",1,\"Alarm Expired for \",\"Unit 7\",\", overdue since");
}

// Unit 7's alarm, due at 10:00, rings; EscalateMinutes is set as given.
std::unique_ptr<frmMain> RingAtTen(TestEnvironment& env, int safety, bool timer, const QString& escalate)
{
    env.store.Write("General", "EscalateMinutes", escalate);
    Store(env, {{"Unit 7", "10:00", 1, safety, timer, "00:30"}});
    auto window = StartLoggedAt(env, QTime(9, 59, 30));
    TickAt(env, *window, QTime(10, 0, 0, 300));
    return window;
}

// The main window's beat at each minute from..to, 300 ms into it.
void TickMinutes(TestEnvironment& env, frmMain& window, int from, int to)
{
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
        QTest::newRow("safety expiry") << 1 << false << "5" << -1 << true << QByteArray();
        QTest::newRow("check-in timer") << 1 << true << "5" << -1 << true << QByteArray();
        QTest::newRow("a plain alarm never escalates") << 0 << false << "5" << -1 << false << QByteArray();
        QTest::newRow("EscalateMinutes=0 turns it off") << 1 << false << "0" << -1 << false << QByteArray();
        QTest::newRow("answered before the limit")
            << 1 << false << "5" << 4 << false
            << QByteArray("\"10:04\",\"SA\",1,\"Alarm acknowledged, terminated for  \",\"Unit 7\",\", \"\r\n");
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
        const QString expired = Caption(ringing);
        const int headingSize = Control<QLabel>(ringing, "lblCaption")->font().pointSize();

        TickMinutes(env, *window, 1, 4);
        QCOMPARE(Caption(ringing), expired); // not yet: four minutes
        QCOMPARE(OverdueEntries(env), 0);
        if (answeredAt == 4) {
            Click(ringing, "cmdStop");
            TickMinutes(env, *window, 5, 7);
            QVERIFY(TodaysLog(env).endsWith(answer));
            QCOMPARE(OverdueEntries(env), 0);
            QVERIFY(!env.player.played.contains("UrgentAlarm.Wav"));
            return;
        }

        TickMinutes(env, *window, 5, 5);
        QCOMPARE(Caption(ringing), overdue ? QStringLiteral("OVERDUE since 10:05") : expired);
        QCOMPARE(OverdueEntries(env), overdue ? 1 : 0);
        if (overdue) {
            QVERIFY(TodaysLog(env).endsWith(
                "\"10:05\",\"EA\",1,\"Alarm Expired for \",\"Unit 7\",\", overdue since 10:05\"\r\n"));
            QVERIFY(Control<QLabel>(ringing, "lblCaption")->font().pointSize() > headingSize);
            QCOMPARE(ringing->property("BackColor").toInt(), 255); // the alarm colour
            QVERIFY(ringing->accessibleName().startsWith("OVERDUE since 10:05: Unit 7"));
            QCOMPARE(env.player.played.value(env.player.played.size() - 1), QStringLiteral("UrgentAlarm.Wav"));
            QCOMPARE(env.player.playing, 1);
        } else {
            QVERIFY(!env.player.played.contains("UrgentAlarm.Wav"));
        }
        TickMinutes(env, *window, 6, 6);
        if (answeredAt == 6) {
            Click(ringing, "cmdStop");
            QVERIFY(TodaysLog(env).endsWith(answer));
            QCOMPARE(env.player.playing, 0);
        }
        TickMinutes(env, *window, 7, 20);
        QCOMPARE(OverdueEntries(env), overdue ? 1 : 0); // once
    }

    // The operator's own check-in window does not ring, and so is never overdue.
    void anOpenCheckInWindowDoesNotEscalate()
    {
        TestEnvironment env;
        env.store.Write("General", "EscalateMinutes", "1");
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
        env.store.Write("Alarms", "AudioPath 1", "/sounds/bell.wav");
        auto window = StartLoggedAt(env, QTime(9, 59, 30));
        TickAt(env, *window, QTime(10, 0, 0, 300));
        frmAlarm* ringing = RingingWindow(window.get());
        QVERIFY(ringing);
        QCOMPARE(env.player.played, QStringList{"/sounds/bell.wav"}); // as it opens
        QSignalSpy beats(Control<QTimer>(ringing, "tmrFlash"), &QTimer::timeout);
        QVERIFY(beats.wait(3000));
        QCOMPARE(env.player.played, (QStringList{"/sounds/bell.wav", "/sounds/bell.wav"}));
        TickAt(env, *window, QTime(10, 1, 0, 300));
        QVERIFY(beats.wait(3000));
        QCOMPARE(env.player.played,
                 (QStringList{"/sounds/bell.wav", "/sounds/bell.wav", "UrgentAlarm.Wav", "UrgentAlarm.Wav"}));
    }

    // The site's program gets the message, the due time and the minutes overdue,
    // each an argument of its own, however the message reads to a shell.
    void theEscalationCommandGetsItsArguments()
    {
        TestEnvironment env;
        const QString script = env.folder.filePath("gateway.sh");
        const QString record = env.folder.filePath("arguments");
        WriteTestFile(script,
                      "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + record.toUtf8() +
                          ".part\"\nmv \"" + record.toUtf8() + ".part\" \"" + record.toUtf8() + "\"\n");
        QFile(script).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.store.Write("General", "EscalateCommand", script);
        env.store.Write("General", "EscalateMinutes", "5");
        Store(env, {{"Unit 7 $(touch hacked); echo", "10:00", 1, 1}});
        auto window = StartLoggedAt(env, QTime(9, 59, 30));
        TickAt(env, *window, QTime(10, 0, 0, 300));
        TickMinutes(env, *window, 1, 5);
        QTRY_VERIFY(TodaysLog(env).endsWith("\",\", overdue since 10:05\"\r\n")); // once it has started
        QTRY_VERIFY(QFile::exists(record));
        QFile written(record);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray("Unit 7 $(touch hacked); echo\n10:00\n5\n"));
        QVERIFY(!QFile::exists(env.folder.filePath("hacked")));

        TickMinutes(env, *window, 6, 9);
        QCOMPARE(TodaysLog(env).count("overdue since"), 1); // escalated, and the program started, once
    }

    void aMissingEscalationCommandIsLogged()
    {
        TestEnvironment env;
        const QString missing = env.folder.filePath("no-such-gateway");
        env.store.Write("General", "EscalateCommand", missing);
        auto window = RingAtTen(env, 1, false, "5");
        TickMinutes(env, *window, 1, 5);
        const QByteArray expected =
            "\"Unit 7\",\", overdue since 10:05, EscalateCommand " + missing.toUtf8() + " did not start: ";
        QTRY_VERIFY2(TodaysLog(env).contains(expected), TodaysLog(env).constData());
        QCOMPARE(Caption(RingingWindow(window.get())), QStringLiteral("OVERDUE since 10:05"));
    }
};

QTEST_MAIN(TestEscalation)
#include "test_escalation.moc"
