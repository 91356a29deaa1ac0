/*
 * Drives the windows by key presses once they are open, and checks what the keys brought about.
 * Open brings up the window a data row starts in, TabTo moves the focus to the wanted control, and
 * the row's keys then go to whatever holds the focus. Results are read from the test environment,
 * such as its recorded dialogs and alarm state, and from the widgets. Two more tests cover number
 * fields that refuse a key and the frame drawn round the focused control.
 */
#include "support/TestEnvironment.h"
#include "support/WaveFiles.h"
#include "ui/main/frmMain.h"
#include "ui/widgets/FocusFrame.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>

namespace {

// Fixed, so that "day before" is February 3 whenever the test is run.
const QDate Today(2026, 2, 4);

// The window the path starts in, made active so that keys go to its focus.
QWidget* Open(frmMain& main, const QString& start)
{
    main.show();
    QApplication::setActiveWindow(&main);
    // A start that is not listed, such as "main", stays on the panel the main window opens with.
    const QMap<QString, QString> panelOf = {
        {"alarms", "Alarm"}, {"logbook", "Log"}, {"properties", "Props"}, {"tables", "Calc"}, {"note", "Alarm"}};
    if (!panelOf.contains(start))
        return &main;
    ClickPanel(&main, panelOf[start]);
    // The alarms and the logbook are panels of the main window itself, so for them the main window
    // is returned.
    const QMap<QString, QString> dialogOf = {
        {"properties", "frmClockProps"}, {"tables", "frmSSTables"}, {"note", "frmNote"}};
    if (!dialogOf.contains(start))
        return &main;
    // The properties need no second click: the panel's own click is enough for the dialog to be
    // found below.
    if (start == "tables")
        Click(&main, "cmdTables");
    else if (start == "note")
        Click(&main, "cmdNote");
    auto* dialog = Control(&main, dialogOf[start]);
    // Done last, since the main window was made active above and the keys must now go to the
    // dialog.
    QApplication::setActiveWindow(dialog);
    return dialog;
}

// Presses Tab until the control of this name has the focus; fails on one that
// Tab must pass by, or when a whole round never reaches it.
bool TabTo(QWidget* window, const QString& name, const QString& passedBy)
{
    // The limit ends the walk when the focus goes round without meeting the name. The focus is
    // looked at before each press, so a control that already has it needs no Tab at all.
    for (int presses = 0; presses < 80; ++presses) {
        QWidget* focus = window->focusWidget();
        if (focus && focus->objectName() == name)
            return true;
        // Landing here first is the failure itself: with "optTimer" wanted and "optClock" to be
        // passed by, a focus on optClock ends the walk even if optTimer would come next.
        if (focus && !passedBy.isEmpty() && focus->objectName() == passedBy)
            return false;
        // Before anything has the focus, the window itself takes the Tab.
        QTest::keyClick(focus ? focus : window, Qt::Key_Tab);
    }
    return false;
}

// Reads the flag the window asks for, not where the desktop has placed it.
bool OnTop(QWidget* window) { return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

} // namespace

// Each control a mouse can use is reached and used by the keyboard alone.
class TestKeyboardPaths : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { PinLocale(); }

    void reachedAndUsedByKeys_data()
    {
        QTest::addColumn<QString>("start");    // the window the keys go to
        QTest::addColumn<QString>("control");  // reached by Tab
        QTest::addColumn<QString>("passedBy"); // a control Tab must not land on
        QTest::addColumn<QList<int>>("keys");  // then pressed in the focused control
        QTest::addColumn<QString>("effect");
        const QList<int> space = {Qt::Key_Space};
        const QList<int> enter = {Qt::Key_Return};
        QTest::newRow("Help by Space") << "main"
                                       << "Image3"
                                       << "" << space << "help";
        QTest::newRow("Help by Return") << "main"
                                        << "Image3"
                                        << "" << enter << "help";
        QTest::newRow("Stay on Top") << "main"
                                     << "imgOnTop"
                                     << "" << space << "on top";
        // The second Space goes to the control that took over the focus after the first, not to
        // imgOnTop again.
        QTest::newRow("Don't Stay on Top") << "main"
                                           << "imgOnTop"
                                           << "" << QList<int>{Qt::Key_Space, Qt::Key_Space} << "not on top";
        QTest::newRow("Clock Sync") << "main"
                                    << "cmdSync"
                                    << "" << space << "sync";
        QTest::newRow("background colour") << "properties"
                                           << "txtBack"
                                           << "" << space << "colour";
        QTest::newRow("font colour by Return") << "properties"
                                               << "txtFore"
                                               << "" << enter << "colour";
        // One key means one question, which is answered with a cancel; the rows with a second key
        // go on to the answer that names a file.
        QTest::newRow("Named by the arrow from Default") << "alarms"
                                                         << "optDefault"
                                                         << "optNamed" << QList<int>{Qt::Key_Right} << "named sound";
        QTest::newRow("Named by Space after a cancelled choice")
            << "alarms"
            << "optDefault"
            << "optNamed" << QList<int>{Qt::Key_Right, Qt::Key_Space} << "named sound";
        QTest::newRow("Named by Return after a cancelled choice")
            << "alarms"
            << "optDefault"
            << "optNamed" << QList<int>{Qt::Key_Right, Qt::Key_Return} << "named sound";
        // Space opens the calendar, Left moves back one day and Return takes it.
        QTest::newRow("a day from the calendar")
            << "logbook"
            << "cmdCalendar"
            << "" << QList<int>{Qt::Key_Space, Qt::Key_Left, Qt::Key_Return} << "day before";
        QTest::newRow("day bar back") << "logbook"
                                      << "hscDate"
                                      << "" << QList<int>{Qt::Key_Left} << "day before";
        // The stored alarm is a timer, so Tab must enter the pair on optTimer; Space on the option
        // already chosen must leave it chosen.
        QTest::newRow("Tab enters the alarm kind on the chosen Timer")
            << "alarms"
            << "optTimer"
            << "optClock" << QList<int>{Qt::Key_Space} << "timer kept";
        // The walk is the whole test here: no keys follow, and "none" matches no branch of the
        // checks.
        QTest::newRow("Tab enters the logging choice on the chosen one") << "logbook"
                                                                         << "optAll"
                                                                         << "optSafetyOnly" << QList<int>{} << "none";
        QTest::newRow("Escape closes the tables") << "tables"
                                                  << "cmdCalculate"
                                                  << "" << QList<int>{Qt::Key_Escape} << "closed";
        // X puts text in the field first, so that Escape has something to discard.
        QTest::newRow("Escape closes the note, writing nothing")
            << "note"
            << "txtNote"
            << "" << QList<int>{Qt::Key_X, Qt::Key_Escape} << "closed";
    }

    void reachedAndUsedByKeys()
    {
        QFETCH(QString, start);
        QFETCH(QString, control);
        QFETCH(QString, passedBy);
        QFETCH(QList<int>, keys);
        QFETCH(QString, effect);
        TestEnvironment env;
        Store(env, {{"Unit 7", "00:15", 1, 1, true, "00:15"}});
        env.store.Write("General", "AutoSync", "-1"); // the Clock Sync button shows
        env.store.Write("General", "LogOn", "1");
        env.store.Write("General", "Audible", "1");
        env.store.Write("General", "LogSafetyOnly", "False");
        env.clock.Set(QDateTime(Today, QTime(14, 5, 10)));
        const QString bell = env.folder.filePath(QStringLiteral("bell.wav"));
        WriteTestFile(bell, WaveBytes({}, 2205)); // a sound that plays, as a chosen one must
        // Answers to the file questions, in order: the first is cancelled, the second gives the
        // sound file.
        env.dialogs.answers << std::nullopt << std::optional<QString>(bell);
        env.dialogs.colourAnswers << 255;
        auto main = env.LoadMainWindow();
        QWidget* window = Open(*main, start);
        // After the window closes, the plain pointer may point at a deleted widget, while this one
        // turns null; the "closed" check therefore uses only this one.
        const QPointer<QWidget> opened = window; // the note goes when it closes

        QVERIFY2(TabTo(window, control, passedBy), qPrintable(control + " is not reached by Tab"));
        // The focus is asked for anew at each key, because a key may move it: Right goes from
        // optDefault to optNamed, and the Space after it must land there.
        for (int key : keys)
            QTest::keyClick(window->focusWidget(), static_cast<Qt::Key>(key));

        // Exactly one, so a key that opened the help twice would fail too.
        if (effect == "help")
            QCOMPARE(env.help.opened.size(), 1);
        else if (effect == "on top") {
            QVERIFY(OnTop(main.get()));
            // The control just used gives way to its opposite, which must receive the focus, or
            // the keyboard user would lose the place.
            QCOMPARE(window->focusWidget()->objectName(), QStringLiteral("imgNotTop"));
        } else if (effect == "not on top") {
            QVERIFY(!OnTop(main.get()));
            QCOMPARE(window->focusWidget()->objectName(), QStringLiteral("imgOnTop"));
        } else if (effect == "sync")
            QCOMPARE(env.timeClient.started, QStringList{"time.nist.gov"});
        else if (effect == "colour") {
            // One question for one key; a second would show up here as a count of 2.
            QCOMPARE(env.dialogs.colourPresets.size(), 1);
            QVERIFY(window->isVisible()); // Return chose a colour, not the dialog's OK
        } else if (effect == "named sound") {
            // The first choice is cancelled: the alarm keeps the default sound until a file is chosen.
            QCOMPARE(env.dialogs.asked.size(), keys.size());
            QCOMPARE(env.state.alarms.Alarm(1).AudioPath, keys.size() == 1 ? QString() : bell);
            QCOMPARE(Control<QRadioButton>(window, "optNamed")->isChecked(), keys.size() == 2);
            QCOMPARE(window->focusWidget()->objectName(), QStringLiteral("optNamed"));
        } else if (effect == "day before")
            QCOMPARE(env.state.panels.LogBookDate, Today.addDays(-1));
        else if (effect == "timer kept") {
            QVERIFY(env.state.alarms.Alarm(1).TypeTimer);
            QVERIFY(Control<QRadioButton>(window, "optTimer")->isChecked());
        } else if (effect == "closed") {
            // Waits, as the window may go only when events are handled; hidden and deleted both
            // count as closed.
            QTRY_VERIFY(!opened || !opened->isVisible());
            // For the note row this shows that the typed X did not reach the log.
            QVERIFY(!TodaysLog(env).contains("NT"));
        }
    }

    // Each row types one character that is not a digit into a field holding a stored number.
    void refusedKeyLeavesTheFieldAsItWas_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::newRow("properties latitude, a letter") << "properties"
                                                       << "edtLat"
                                                       << "x";
        QTest::newRow("properties longitude minutes, a sign") << "properties"
                                                              << "edtLongMinutes"
                                                              << "-";
        QTest::newRow("tables latitude, a letter") << "tables"
                                                   << "edtLat"
                                                   << "x";
        QTest::newRow("tables longitude, a space") << "tables"
                                                   << "edtLong"
                                                   << " ";
    }
    void refusedKeyLeavesTheFieldAsItWas()
    {
        QFETCH(QString, start);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        TestEnvironment env;
        // Stored before the main window loads, so that the fields open with numbers in them.
        WriteStored(env, {"Sun/LatDeg=45", "Sun/LatMin=30", "Sun/LongDeg=122", "Sun/LongMin=40"});
        auto main = env.LoadMainWindow();
        QWidget* window = Open(*main, start);
        auto* edit = Control<QLineEdit>(window, field);
        const QString before = edit->text();
        QVERIFY(before.toInt() > 0); // the stored place, not an empty field
        QVERIFY(TabTo(window, field, ""));
        edit->selectAll(); // as the field does when it gains the focus
        QTest::keyClicks(edit, typed);
        // With all of the text selected, a key that was let through would have replaced it, and
        // one refused too late would have left it deleted. The selection must survive as well, so
        // that the next digit starts the number afresh.
        QCOMPARE(edit->text(), before);
        QCOMPARE(edit->selectedText(), before);
        QTest::keyClicks(edit, "7"); // a digit still replaces the selection
        // Blanks beside the digit do not count; what matters is that nothing of the old number is
        // left.
        QCOMPARE(edit->text().trimmed(), QStringLiteral("7"));
    }

    void theFocusFrameFollowsTheKeyboard()
    {
        TestEnvironment env;
        // Made before the main window, so that it is already there when the first focus is given.
        FocusFrame frame;
        auto main = env.LoadMainWindow();
        main->show();
        QApplication::setActiveWindow(main.get());
        // The first focus at start-up is framed before any key is pressed.
        QTRY_VERIFY(frame.Around() != nullptr);
        QCOMPARE(frame.Around(), QApplication::focusWidget());
        auto* drawn = Control(main.get(), "focusFrame");
        QVERIFY(drawn->isVisible());
        // A geometry is relative to the parent, so the two rectangles compare only when frame and
        // control share one.
        QVERIFY(drawn->geometry().contains(frame.Around()->geometry()));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Read after the press, because Tab has just moved the focus.
        QWidget* next = QApplication::focusWidget();
        QCOMPARE(frame.Around(), next);
        // Looked up again under the new control's parent, since the focus may have moved to a
        // different part of the window.
        drawn = Control(next->parentWidget(), "focusFrame");
        QVERIFY(drawn->isVisible());
        QVERIFY(drawn->geometry().contains(next->geometry()));
        QVERIFY(drawn->testAttribute(Qt::WA_TransparentForMouseEvents)); // clicks go to the control
    }
};

QTEST_MAIN(TestKeyboardPaths)
#include "test_keyboardpaths.moc"
