/*
 * Checks the status bar of the main window: its panels as buttons, their use by keyboard, and the
 * room its text gets. The tests load the main window in a test environment, reach the bar's
 * widgets by object name, and judge key presses by the open-panel flags in the shared state. The
 * last test starts with missed alarms to get a long text, then compares the geometry of the label
 * with its neighbours.
 */
#include "support/TestEnvironment.h"
#include "ui/main/frmMain.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>

class TestStatusBar : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { PinLocale(); }

    void panelsAreButtons_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shortcut");
        QTest::newRow("Calc") << "Calc"
                              << "Calculate Times"
                              << "Alt+C";
        QTest::newRow("Alarm") << "Alarm"
                               << "Alarm Set"
                               << "Alt+A";
        QTest::newRow("Props") << "Props"
                               << "Set Clock Properties"
                               << "Alt+P";
        QTest::newRow("Log") << "Log"
                             << "Logbook"
                             << "Alt+L";
        QTest::newRow("Exit") << "Exit"
                              << "Exit"
                              << "Alt+X";
    }
    void panelsAreButtons()
    {
        QFETCH(QString, key);
        QFETCH(QString, name);
        QFETCH(QString, shortcut);
        TestEnvironment env;
        auto window = env.LoadMainWindow();
        // Looks up the bar first and the panel inside it, so a widget of the same name elsewhere
        // in the window is not picked up.
        auto* panel = Control<QToolButton>(Control(window.get(), "stsBar"), key);
        QCOMPARE(panel->accessibleName(), name);
        QCOMPARE(panel->shortcut(), QKeySequence(shortcut));
        // The tool tip joins the other two columns, as in "Calculate Times (Alt+C)", so a changed
        // name or shortcut must be changed there too.
        QCOMPARE(panel->toolTip(), name + " (" + shortcut + ")");
        QVERIFY(panel->focusPolicy() & Qt::TabFocus);
        QVERIFY(!panel->icon().isNull());
    }

    // Tab to a panel, then Space or Return; or its shortcut from anywhere in the window.
    void panelsAnswerTheKeyboard_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Space") << "Space";
        QTest::newRow("Return") << "Return";
        QTest::newRow("shortcut") << "Alt+A";
    }
    void panelsAnswerTheKeyboard()
    {
        QFETCH(QString, how);
        TestEnvironment env;
        auto window = env.LoadMainWindow();
        window->show();
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto* alarm = Control<QToolButton>(Control(window.get(), "stsBar"), "Alarm");
        if (how == "Alt+A") {
            // Sends the key to the widget that has the focus, as a real keyboard would, and to the
            // window if none has it, since keyClick needs a widget.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(), Qt::Key_A,
                            Qt::AltModifier);
        } else {
            // Stops after 30 Tabs, so a panel that cannot be reached fails the comparison below
            // instead of looping for ever.
            for (int i = 0; i < 30 && QApplication::focusWidget() != alarm; ++i)
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), alarm);
            QTest::keyClick(alarm, how == "Space" ? Qt::Key_Space : Qt::Key_Return);
        }
        QTRY_VERIFY(env.state.panels.AlarmOpen); // a shortcut presses the button for a moment
        QVERIFY(Control(window.get(), "picAlarm")->isVisible());
    }

    void calcAndLogByTheirShortcuts()
    {
        TestEnvironment env;
        auto window = env.LoadMainWindow();
        window->show();
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window.get(), Qt::Key_C, Qt::AltModifier);
        QTRY_VERIFY(env.state.panels.CalcOpen);
        QTest::keyClick(window.get(), Qt::Key_L, Qt::AltModifier);
        // Opening the log closes the calculator, so one of the two is open at a time; the same
        // shortcut pressed again closes the log.
        QTRY_VERIFY(env.state.panels.LogOpen && !env.state.panels.CalcOpen);
        QTest::keyClick(window.get(), Qt::Key_L, Qt::AltModifier);
        QTRY_VERIFY(!env.state.panels.LogOpen);
    }

    void theStatusTextNeverHidesItsEnd()
    {
        TestEnvironment env;
        // Two missed alarms ringing: the longest status text, and the ringing count beside it.
        env.lastRunning.recorded = QDateTime(QDate(2004, 2, 4), QTime(9, 0));
        Store(env, {{"one", "09:30", 1}, {"two", "09:40", 1}, {"three", "11:00"}, {"four", "12:00"}});
        env.clock.Set(QDateTime(QDate(2004, 2, 4), QTime(10, 0, 10)));
        auto window = env.LoadMainWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto* status = Control(window.get(), "stsBar")->findChild<QLabel*>("Status");
        QVERIFY(status->text().startsWith(QLatin1String("2 missed, 4 alarms, 4 set")));
        QVERIFY(Control(window.get(), "Ringing")->isVisible());
        // The label's indent takes space from the text, so it comes off the left edge before the
        // widths are compared.
        const QRect room = status->contentsRect().adjusted(status->indent(), 0, 0, 0);
        const bool fits = status->fontMetrics().horizontalAdvance(status->text()) <= room.width();
        // A text that is too wide is accepted if the tool tip holds all of it; then its end can
        // still be read.
        QVERIFY2(fits || status->toolTip() == status->text(), qPrintable(status->toolTip()));
        // Nothing of the bar lies over it.
        QVERIFY(status->geometry().right() < Control(window.get(), "Exit")->geometry().left());
        QVERIFY(Control(window.get(), "Ringing")->geometry().right() < status->geometry().left());
    }
};

QTEST_MAIN(TestStatusBar)
#include "test_statusbar.moc"
