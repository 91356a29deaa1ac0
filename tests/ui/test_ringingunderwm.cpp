/*
 * Drives the program's windows on a live X display and checks how they behave there. The tests
 * store alarms, start the main window shortly before these expire and call TickAt to bring the
 * minute about, while keys and window requests come from outside through xdotool. Results are read
 * from two sides: from Qt and the program's state, and from the windows' X properties through
 * xprop. Both tools and a running window manager are needed, and as they work in their own time,
 * many checks have to be retried.
 */
#include "support/TestEnvironment.h"
#include "ui/alarms/RingingWindows.h"
#include "ui/alarms/frmAlarm.h"
#include "ui/main/frmMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

// Under a real window manager, with real keys from the X server: what a
// ringing window does to the keyboard, to minimising, to the task bar.
namespace {

// Waits for the program to end, so a key or window request has been sent by the time this returns.
// The wait is at most ten seconds. A program that cannot be started gives an empty string and no
// error, so a caller must look for the text it needs.
QString X(const QStringList& arguments, const QString& program = QStringLiteral("xprop"))
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QString WindowId(const QWidget* window) { return QString::number(window->winId()); }

} // namespace

class TestRingingUnderWindowManager : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { PinLocale(); }

    void typingAcrossAnExpiryAnswersNothing()
    {
        TestEnvironment env;
        Store(env, {{"Lone worker check", "06:00", 1, 1, true, "00:15"}, {"Yard", "06:30"}});
        auto window = StartLoggedAt(env, QTime(5, 59, 50));
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        ClickPanel(window.get(), "Alarm");
        auto* message = Control<QLineEdit>(window.get(), "txtMessage");
        message->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), message);
        // Puts the cursor behind the text with nothing selected. Otherwise the first key could
        // replace or split what is there, and before + typed would not match.
        message->end(false);
        const QString before = message->text();

        // The X server types, key after key, while the minute comes.
        const QString typed = QStringLiteral("and the second crew reports in at the yard gate now ");
        QProcess typist;
        // start() returns at once, so keys keep coming while the test goes on. The 52 characters
        // at 40 ms each take about two seconds, and eleven of them are spaces, which can press
        // Stop in a ringing window that has the keyboard.
        typist.start(QStringLiteral("xdotool"),
                     {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), typed});
        // With ten characters in, about 42 are still to come, so the expiry below falls in the
        // middle of the typing.
        QTRY_VERIFY(message->text().size() >= before.size() + 10);
        const QByteArray logBefore = TodaysLog(env);
        TickAt(env, *window, QTime(6, 0, 0, 300));
        frmAlarm* ringing = window->Ringing().AlarmWindow(1);
        QVERIFY(ringing);
        QVERIFY(typist.waitForFinished(30000));
        // A single key lost to the ringing window would make the text differ. Key events may still
        // be queued when xdotool has ended, hence the retry.
        QTRY_COMPARE(message->text(), before + typed);
        QVERIFY(ringing->isVisible());
        QVERIFY(!ringing->isActiveWindow());
        QVERIFY(env.state.alarms.Alarm(1).Ringing);
        QCOMPARE(Control<QLineEdit>(ringing, "txtLocation")->text(), QString());
        QVERIFY(!TodaysLog(env).contains("\"SA\""));
        // The log may grow during the expiry, but what stood in it before must still be its
        // beginning.
        QVERIFY(TodaysLog(env).startsWith(logBefore));
    }

    void altRBringsTheRingingWindowsToTheKeyboard()
    {
        TestEnvironment env;
        Store(env, {{"Gate", "09:00"}, {"Yard", "09:00"}});
        auto window = StartLoggedAt(env, QTime(8, 59, 50));
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        TickAt(env, *window, QTime(9, 0, 0, 300));
        frmAlarm* gate = window->Ringing().AlarmWindow(1);
        frmAlarm* yard = window->Ringing().AlarmWindow(2);
        QVERIFY(gate && yard && QTest::qWaitForWindowExposed(yard));
        // Two windows have opened and the main window still has the keyboard; without this the
        // first Alt+R would prove nothing.
        QVERIFY(window->isActiveWindow());

        const auto press = [](const char* keys) {
            X({QStringLiteral("key"), QString::fromLatin1(keys)}, QStringLiteral("xdotool"));
        };
        press("alt+r");
        // The window manager activates a window in its own time, so the second Alt+R has to wait
        // until the first has taken effect.
        QTRY_VERIFY(gate->isActiveWindow());
        press("alt+r");
        QTRY_VERIFY(yard->isActiveWindow());
        // Once it has had the keyboard a moment, Space presses its Stop.
        QTRY_VERIFY(yard->KeysAnswer());
        press("space");
        QTRY_COMPARE(env.state.alarms.AlarmCount, 1);
        QCOMPARE(env.state.alarms.Alarm(1).Message, QStringLiteral("Gate"));
        QVERIFY(TodaysLog(env).contains("\"Alarm acknowledged, terminated for  \",\"Yard\""));
    }

    void aMinimisedRingingWindowComesBack()
    {
        TestEnvironment env;
        Store(env, {{"Gate", "09:00", 1}});
        auto window = StartLoggedAt(env, QTime(8, 59, 50));
        TickAt(env, *window, QTime(9, 0, 0, 300));
        frmAlarm* ringing = window->Ringing().AlarmWindow(1);
        QVERIFY(ringing && QTest::qWaitForWindowExposed(ringing));
        // The window manager is offered moving and closing, no minimising (openbox minimises all the same).
        const QString motif = X({QStringLiteral("-id"), WindowId(ringing), QStringLiteral("_MOTIF_WM_HINTS")});
        // xprop prints a name, an equals sign and the numbers: "= 0x3, 0x24, 0x0" gives flags 0x3
        // and functions 0x24. Without an equals sign one empty field is left, and the size check
        // fails showing xprop's text.
        const QStringList fields = motif.section(QLatin1Char('='), 1).split(QLatin1Char(','));
        QVERIFY2(fields.size() >= 2, qPrintable(motif));
        const uint flags = fields[0].trimmed().toUInt(nullptr, 16);
        const uint functions = fields[1].trimmed().toUInt(nullptr, 16);
        // Flag bit 0x1 says that the functions field counts. Function bit 0x1 would mean "all,
        // except those listed", so it must be clear before the absence of 0x8 (minimise) and 0x10
        // (maximise) means they are not offered. Move and close, 0x24, passes.
        QVERIFY2((flags & 0x1) && !(functions & 0x1) && !(functions & 0x8) && !(functions & 0x10), qPrintable(motif));
        // Asked all the same (a task bar's menu, a key of the window manager's own).
        X({QStringLiteral("windowminimize"), WindowId(ringing)}, QStringLiteral("xdotool"));
        QTRY_VERIFY(ringing->isMinimized());
        QTRY_VERIFY_WITH_TIMEOUT(!ringing->isMinimized() && ringing->isVisible(), 8000); // the next flash
        // Qt's own view is not enough here: WM_STATE is kept by the window manager, and it must
        // agree that the window is back.
        QTRY_VERIFY(X({QStringLiteral("-id"), WindowId(ringing), QStringLiteral("WM_STATE")})
                        .contains(QStringLiteral("Normal")));
    }

    void theMainWindowAsksForAttentionWhileAlarmsRing()
    {
        TestEnvironment env;
        Store(env, {{"Gate", "09:00", 1}});
        auto window = StartLoggedAt(env, QTime(8, 59, 50));
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->showMinimized(); // out of sight, as behind other work
        QTRY_VERIFY(!window->isActiveWindow());
        // The desktop's attention hint: the state a task bar reads, or the old urgency flag.
        const auto asking = [&] {
            const QString hints = X({QStringLiteral("-id"), WindowId(window.get()), QStringLiteral("_NET_WM_STATE"),
                                     QStringLiteral("WM_HINTS")});
            return hints.contains(QStringLiteral("_NET_WM_STATE_DEMANDS_ATTENTION")) ||
                hints.contains(QStringLiteral("urgent"));
        };
        QVERIFY(!asking());
        TickAt(env, *window, QTime(9, 0, 0, 300));
        QTRY_VERIFY(asking());
        frmAlarm* ringing = window->Ringing().AlarmWindow(1);
        QTest::mouseClick(Control(ringing, "cmdStop"), Qt::LeftButton);
        QTRY_VERIFY(!asking());
    }
};

QTEST_MAIN(TestRingingUnderWindowManager)
#include "test_ringingunderwm.moc"
