/*
 * Operates the alarm panel of the real main window with simulated clicks and keys, and checks that
 * the list, the editor, the alarm table, the logbook and the store agree. A test writes its alarms
 * to the store, opens the window with OpenAlarms, which loads them, acts on controls found by
 * object name, and then reads env.state, the list cells, today's log or the saved keys. Stored
 * alarms have to be written before the window is opened. Alarm numbers count from 1 and list rows
 * from 0, and once the list is sorted a row no longer tells the number.
 */
#include "support/TestEnvironment.h"
#include "support/WaveFiles.h"
#include "ui/main/frmMain.h"
#include "ui/widgets/TimeField.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTreeView>

namespace {

// The model as the view shows it, so after sorting row 0 is the top line on screen and not alarm
// 1.
QAbstractItemModel* Rows(QWidget* window) { return Control<QTreeView>(window, "lstAlarmsReport")->model(); }

QString Cell(QWidget* window, int row, int column) { return Rows(window)->index(row, column).data().toString(); }

// Writes three keys of alarm n and leaves "Count" alone; a test that wants a certain number loaded
// writes "Count" itself. The flag is stored as the word True or False.
void StoreAlarm(TestEnvironment& env, int n, const QString& message, const QString& expire, bool set)
{
    env.store.Write("Alarms", QStringLiteral("Message %1").arg(n), message);
    env.store.Write("Alarms", QStringLiteral("Expire %1").arg(n), expire);
    env.store.Write("Alarms", QStringLiteral("AlarmSet %1").arg(n), set ? "True" : "False");
}

// The row of the report view that shows this message.
QPoint RowCentre(QTreeView* view, const QString& message)
{
    // Searches the first column from the top. The list shows a message with three spaces after it,
    // so an exact match has to include them.
    const QModelIndexList found = view->model()->match(view->model()->index(0, 0), Qt::DisplayRole,
                                                       message + QStringLiteral("   "), 1, Qt::MatchExactly);
    // Stops the whole run, because a point that hits no row would send the click elsewhere and let
    // the test fail, or pass, for the wrong reason.
    if (found.isEmpty())
        qFatal("no row %s", qPrintable(message));
    return view->visualRect(found.first()).center();
}

// Shift+Tab from the focused control until the list has the focus, as a person would.
void TabBackToList(QWidget* window)
{
    auto* view = Control<QTreeView>(window, "lstAlarmsReport");
    // The limit of 20 keeps the loop from running for ever when the list cannot be reached. The
    // keys go to whichever control has the focus at that step, so the real tab order is walked
    // backwards.
    for (int i = 0; i < 20 && QApplication::focusWidget() != view; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    if (QApplication::focusWidget() != view)
        qFatal("Shift+Tab never reached the list");
}

// The last line of today's logbook.
QByteArray LastLogLine(const TestEnvironment& env)
{
    // Trimmed before splitting, as the log ends in a line break and the last piece would be empty
    // otherwise. An empty log still gives one empty piece, so last() is valid.
    const QList<QByteArray> lines = TodaysLog(env).trimmed().split('\n');
    return lines.last().trimmed();
}

// Opens the main window on its alarm page with logging on for ordinary alarms too, not just safety
// checks. The log settings are written before the window is loaded. The caller owns the window and
// declares it after env, so the window is destroyed while env still exists.
std::unique_ptr<frmMain> OpenAlarms(TestEnvironment& env)
{
    env.store.Write("General", "LogOn", "1");
    env.store.Write("General", "LogSafetyOnly", "False");
    auto window = env.LoadMainWindow();
    window->show();
    QApplication::setActiveWindow(window.get()); // keys go to the focused control
    ClickPanel(window.get(), "Alarm");
    return window;
}

} // namespace

class TestAlarmPanel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { PinLocale(); }

    // Follows one timer from creation through setting to cancelling, and after each step compares
    // the record, the list row, the button text and the logbook.
    void newTimerIsSetAndLogged()
    {
        TestEnvironment env;
        env.clock.Set(QDateTime(QDate(2004, 2, 4), QTime(10, 0, 50)));
        auto window = OpenAlarms(env);
        Click(window.get(), "cmdNew");
        QCOMPARE(env.state.alarms.AlarmCount, 1);
        QCOMPARE(Control<QLineEdit>(window.get(), "txtMessage")->text(), QStringLiteral("<NEW>"));
        QCOMPARE(Cell(window.get(), 0, 0), QStringLiteral("<NEW>   "));
        // A reference to the live record, not a copy: the checks further down see what the clicks
        // have changed since.
        const AlarmRecord& a = env.state.alarms.Alarm(1);
        QVERIFY(!a.TypeTimer && !a.AlarmSet && !a.Repeat);

        Control<QLineEdit>(window.get(), "txtMessage")->setText("Unit 7 check");
        // Choosing the kind comes before filling the field, since the same field holds an interval
        // for a timer and a time of day for a clock alarm.
        Click(window.get(), "optTimer");
        Control<TimeField>(window.get(), "edtExpire")->SetValue("00:20");
        Click(window.get(), "cmdSet");

        QVERIFY(a.AlarmSet && a.TypeTimer);
        QCOMPARE(a.Message, QStringLiteral("Unit 7 check"));
        QCOMPARE(a.Interval, QStringLiteral("00:20"));
        // 10:00:50 plus 00:20 would be 10:20:50; the expiry is kept in hours and minutes only, so
        // it reads 10:20.
        QCOMPARE(a.Expire, QStringLiteral("10:20"));
        QCOMPARE(Cell(window.get(), 0, 1), QStringLiteral("10:20"));
        QCOMPARE(Cell(window.get(), 0, 2), QStringLiteral("Set"));
        QCOMPARE(Control<QPushButton>(window.get(), "cmdSet")->text(), QStringLiteral(" Cancel Alarm"));
        // Only the end of the log is compared, so lines written while the window was opened do not
        // matter.
        QVERIFY(TodaysLog(env).endsWith(
            "\"10:00\",\"SA\",0,\"Alarm set for \",\"Unit 7 check\",\", expires at 10:20\"\r\n"));
        QCOMPARE(env.state.SetAlarmCount, 1);
        QCOMPARE(Control(window.get(), "stsBar")->findChild<QLabel*>("Status")->text(),
                 QStringLiteral("1 alarms, 1 set, Logging On, System Clock"));

        // The same button now cancels, because the alarm is set. A cancel by the button is logged,
        // with an empty last field.
        Click(window.get(), "cmdSet"); // cancel
        QVERIFY(!a.AlarmSet);
        QVERIFY(TodaysLog(env).endsWith("\"CA\",0,\"Alarm canceled for \",\"Unit 7 check\",\"\"\r\n"));
        QCOMPARE(Cell(window.get(), 0, 2), QStringLiteral(" "));
    }

    void clockTimeAlarmKeepsWhatWasTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expire");
        QTest::newRow("a time") << "07:45"
                                << "07:45";
        // A clock alarm takes a time that no clock will show and is set all the same. Only timers
        // have their value checked, as aTimerNeedsAnIntervalOfADay shows.
        QTest::newRow("hour 25 stays as typed") << "25:00"
                                                << "25:00";
    }
    void clockTimeAlarmKeepsWhatWasTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expire);
        TestEnvironment env;
        auto window = OpenAlarms(env);
        Click(window.get(), "cmdNew");
        Control<TimeField>(window.get(), "edtExpire")->SetValue(typed);
        Click(window.get(), "cmdSet");
        QCOMPARE(env.state.alarms.Alarm(1).Expire, expire);
        QVERIFY(env.state.alarms.Alarm(1).AlarmSet);
    }

    // One keystroke in the time field is enough to disarm a set alarm, so it can never ring at a
    // half-typed time. Unlike a cancel by the button this writes nothing to the log.
    void typingIntoASetAlarmsTimeDisarmsIt()
    {
        TestEnvironment env;
        auto window = OpenAlarms(env);
        Click(window.get(), "cmdNew");
        Control<TimeField>(window.get(), "edtExpire")->SetValue("08:00");
        Click(window.get(), "cmdSet");
        // Taken after Set, so the "SA" line is already in it and any further line must come from
        // the typing.
        const QByteArray logBefore = TodaysLog(env);
        auto* field = Control<TimeField>(window.get(), "edtExpire");
        field->setFocus();
        field->setCursorPosition(0);
        QTest::keyClick(field, Qt::Key_0);
        QVERIFY(!env.state.alarms.Alarm(1).AlarmSet);
        QCOMPARE(Control<QPushButton>(window.get(), "cmdSet")->text(), QStringLiteral(" Set Alarm"));
        // Three spaces here, whereas cancelling by the button leaves one; cell texts are compared
        // exactly, so the two cannot be swapped.
        QCOMPARE(Cell(window.get(), 0, 2), QStringLiteral("   "));
        QCOMPARE(TodaysLog(env), logBefore);
    }

    // Ticking the safety box changes several fields at once: the alarm becomes a repeating timer,
    // takes the stored default interval of 00:30, and Check In is enabled.
    void safetyCheckMakesARetainedTimer()
    {
        TestEnvironment env;
        env.store.Write("General", "DefaultInterval", "00:30");
        env.clock.Set(QDateTime(QDate(2004, 2, 4), QTime(23, 45)));
        auto window = OpenAlarms(env);
        Click(window.get(), "cmdNew");
        Click(window.get(), "chkSafety");
        const AlarmRecord& a = env.state.alarms.Alarm(1);
        QCOMPARE(a.Safety, true);
        QCOMPARE(a.Repeat, true);
        QVERIFY(a.TypeTimer);
        QCOMPARE(a.Interval, QStringLiteral("00:30"));
        QVERIFY(Control<QRadioButton>(window.get(), "optTimer")->isChecked());
        QVERIFY(Control(window.get(), "cmdCheckIn")->isEnabled());

        // The dependence runs both ways: a safety check cannot exist without Repeat, so clearing
        // Repeat also clears Safety and disables Check In.
        Click(window.get(), "chkRepeat"); // clearing Retain clears the safety check
        QCOMPARE(a.Repeat, false);
        QCOMPARE(a.Safety, false);
        QVERIFY(!Control<QCheckBox>(window.get(), "chkSafety")->isChecked());
        QVERIFY(!Control(window.get(), "cmdCheckIn")->isEnabled());
    }

    void thirtyAlarmsIsTheMost()
    {
        TestEnvironment env;
        // A count alone is enough to fill the table: the 30 alarms are loaded although none of
        // them has keys of its own.
        env.store.Write("Alarms", "Count", "30");
        auto window = OpenAlarms(env);
        Click(window.get(), "cmdNew");
        QCOMPARE(env.state.alarms.AlarmCount, 30);
        QCOMPARE(env.messages.Shown().size(), 1);
        QCOMPARE(env.messages.Shown().first().text, QStringLiteral("Maximum alarms exceeded, can't create new"));
        QCOMPARE(env.messages.Shown().first().buttons, MessageButtons::Ok);
    }

    // The editor has to find its alarm by number and not by row. Sorted by expiry the rows are
    // alarms 2, 3, 1, so a mix-up of the two would change the text of alarm 1.
    void sortedListStillEditsTheRightAlarm()
    {
        TestEnvironment env;
        env.store.Write("Alarms", "Count", "3");
        StoreAlarm(env, 1, "late", "23:00", true);
        StoreAlarm(env, 2, "early", "01:00", true);
        StoreAlarm(env, 3, "middle", "12:00", true);
        auto window = OpenAlarms(env);
        auto* view = Control<QTreeView>(window.get(), "lstAlarmsReport");
        // Clicks five pixels inside the header of column 1, the expiry. The position is asked from
        // the header, so it holds whatever the column widths are.
        QTest::mouseClick(view->header()->viewport(), Qt::LeftButton, {},
                          QPoint(view->header()->sectionViewportPosition(1) + 5, 5));
        QCOMPARE(Cell(window.get(), 0, 0), QStringLiteral("early   "));
        QCOMPARE(Cell(window.get(), 2, 0), QStringLiteral("late   "));

        // Measured after the sort; a rectangle taken earlier would still be valid but might belong
        // to another alarm.
        const QRect firstRow = view->visualRect(Rows(window.get())->index(0, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, firstRow.center());
        Control<QLineEdit>(window.get(), "txtMessage")->setText("early, edited");
        QCOMPARE(env.state.alarms.Alarm(2).Message, QStringLiteral("early, edited"));
        QCOMPARE(env.state.alarms.Alarm(1).Message, QStringLiteral("late"));

        // A second click on a header flips the order.
        QTest::mouseClick(view->header()->viewport(), Qt::LeftButton, {},
                          QPoint(view->header()->sectionViewportPosition(1) + 5, 5));
        // In descending order 23:00 comes first.
        QCOMPARE(Cell(window.get(), 0, 0), QStringLiteral("late   "));
    }

    // Numbers stay without gaps: when alarm 2 goes, alarm 3 moves down to number 2 and is shown in
    // the editor in its place.
    void deletingTheMiddleAlarm()
    {
        TestEnvironment env;
        env.store.Write("Alarms", "Count", "3");
        StoreAlarm(env, 1, "one", "01:00", true);
        StoreAlarm(env, 2, "two", "02:00", true);
        StoreAlarm(env, 3, "three", "03:00", false);
        auto window = OpenAlarms(env);
        auto* view = Control<QTreeView>(window.get(), "lstAlarmsReport");
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(Rows(window.get())->index(1, 0)).center());
        Click(window.get(), "cmdDelete");
        QCOMPARE(env.state.alarms.AlarmCount, 2);
        QCOMPARE(env.state.alarms.Alarm(2).Message, QStringLiteral("three"));
        QCOMPARE(Rows(window.get())->rowCount(), 2);
        QCOMPARE(Control<QLineEdit>(window.get(), "txtMessage")->text(), QStringLiteral("three"));

        window->close(); // saves the table
        QCOMPARE(env.store.Read("Alarms", "Count", ""), QStringLiteral("2"));
        QCOMPARE(env.store.Read("Alarms", "Message 2", ""), QStringLiteral("three"));
        // Saving writes the alarms that exist and removes no surplus keys, so number 3 is still in
        // the store and only "Count" says that it is not in use.
        QCOMPARE(env.store.Read("Alarms", "Message 3", ""), QStringLiteral("three")); // old keys stay
        // Alarm "three" was not set, and its stored 03:00 is saved back as a single space.
        QCOMPARE(env.store.Read("Alarms", "Expire 2", ""), QStringLiteral(" "));
    }

    void namedSoundComesFromTheFileDialog()
    {
        TestEnvironment env;
        const QString bell = env.folder.filePath("bell.wav");
        // Has to be a file that can be played, because a chosen sound is checked before it is
        // accepted.
        WriteTestFile(bell, WaveBytes({1, 2, 44100, 24}, 4410));
        auto window = OpenAlarms(env);
        Click(window.get(), "cmdNew");
        // Queued before the click, since the file dialog is opened and answered while the click is
        // being handled.
        env.dialogs.answers << std::optional<QString>(bell);
        QTest::mouseClick(Control(window.get(), "optNamed"), Qt::LeftButton);
        // The dialog double notes what it was asked for, title and filter in one string, so a
        // changed filter shows up here.
        QCOMPARE(env.dialogs.asked, QStringList{"Alarm|Wave (*.Wav)|*.Wav|"});
        QCOMPARE(env.state.alarms.Alarm(1).AudioPath, bell);
        QVERIFY(Control<QRadioButton>(window.get(), "optNamed")->isChecked());
        QCOMPARE(Control(window.get(), "optNamed")->toolTip(), bell);
        QVERIFY(env.messages.Shown().isEmpty());

        // No answer is queued any more, so the dialog returns no file. The path must then survive
        // although the button was clicked.
        QTest::mouseClick(Control(window.get(), "optNamed"), Qt::LeftButton); // cancelled: unchanged
        QCOMPARE(env.state.alarms.Alarm(1).AudioPath, bell);
        // An empty AudioPath is what stands for the default sound.
        Click(window.get(), "optDefault");
        QCOMPARE(env.state.alarms.Alarm(1).AudioPath, QString());
    }

    // A file that cannot be played is refused with the reason; the choice stays as it was.
    void unplayableNamedSoundIsRefused_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("why");
        QTest::newRow("text") << QByteArray("hello") << "not a wave file";
        // A well-formed header with no samples after it is refused like a text file, but for its
        // own reason.
        QTest::newRow("header only") << WaveBytes({}, 0) << "the wave file holds no sound";
    }
    void unplayableNamedSoundIsRefused()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, why);
        TestEnvironment env;
        const QString bad = env.folder.filePath("bad.wav");
        WriteTestFile(bad, contents);
        auto window = OpenAlarms(env);
        Click(window.get(), "cmdNew");
        env.dialogs.answers << std::optional<QString>(bad);
        QTest::mouseClick(Control(window.get(), "optNamed"), Qt::LeftButton);
        QCOMPARE(env.state.alarms.Alarm(1).AudioPath, QString());
        // The click had already moved the radio button to the named sound, so a refusal has to
        // move it back to match the empty path.
        QVERIFY(Control<QRadioButton>(window.get(), "optDefault")->isChecked());
        QCOMPARE(env.messages.Shown().size(), 1);
        QCOMPARE(env.messages.Shown().first().text, QStringLiteral("Can not play sound file: ") + bad + '\r' + why);
        QCOMPARE(env.messages.Shown().first().icon, MessageIcon::Warning);
    }

    // The button names the view it leads to, not the one on show: "List View" while the icons are
    // visible.
    void viewSwitchesBetweenReportAndIcons()
    {
        TestEnvironment env;
        auto window = OpenAlarms(env);
        auto* stack = Control<QStackedWidget>(window.get(), "lstAlarms");
        auto* button = Control<QPushButton>(window.get(), "cmdView");
        QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("lstAlarmsReport"));
        button->click();
        QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("lstAlarmsIcons"));
        QCOMPARE(button->text(), QStringLiteral("List View"));
        button->click();
        QCOMPARE(button->text(), QStringLiteral("Icons View"));
    }

    // A person moves the highlight; Cancel or Delete then acts on the highlighted alarm.
    void theEditorFollowsTheHighlight_data()
    {
        // A step is "click" with a message, "to list", "sort by Expires", "New", "Delete" or the
        // name of a key. The last column is the message of the alarm on which the action must
        // fall.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("acted");
        // A1..A4 are set, expiring 04:00, 03:00, 02:00, 01:00.
        QTest::newRow("Down twice") << QStringList{"click A1", "to list", "Down", "Down"} << "Cancel"
                                    << "A3";
        QTest::newRow("Down, Up") << QStringList{"click A1", "to list", "Down", "Down", "Up"} << "Delete"
                                  << "A2";
        QTest::newRow("End") << QStringList{"click A1", "to list", "End"} << "Cancel"
                             << "A4";
        QTest::newRow("End, Home") << QStringList{"click A3", "to list", "End", "Home"} << "Delete"
                                   << "A1";
        // Four rows fit on one page, so Page Down ends on the last one.
        QTest::newRow("Page Down") << QStringList{"click A1", "to list", "PgDown"} << "Cancel"
                                   << "A4";
        QTest::newRow("click after sorting") << QStringList{"click A1", "sort by Expires", "click A3"} << "Cancel"
                                             << "A3";
        // Sorted by expiry the rows are A4, A3, A2, A1. The highlight stays on A1, now at the
        // bottom, so Up leads to A2; had it stayed on the top row, Up would lead nowhere.
        QTest::newRow("sorted, then Up") << QStringList{"click A1", "sort by Expires", "to list", "Up"} << "Delete"
                                         << "A2";
        // A new alarm is added at the end and highlighted, so Up reaches A4 and not A1, the row
        // above the earlier choice.
        QTest::newRow("a new alarm, then Up") << QStringList{"click A2", "New", "to list", "Up"} << "Cancel"
                                              << "A4";
        QTest::newRow("a new alarm") << QStringList{"click A2", "New"} << "Delete"
                                     << "<NEW>";
        // After A2 is deleted A3 takes its place along with the highlight, so one step down is A4.
        QTest::newRow("after a deletion, Down") << QStringList{"click A2", "Delete", "to list", "Down"} << "Cancel"
                                                << "A4";
    }
    void theEditorFollowsTheHighlight()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, action);
        QFETCH(QString, acted);
        TestEnvironment env;
        Store(env, {{"A1", "04:00"}, {"A2", "03:00"}, {"A3", "02:00"}, {"A4", "01:00"}});
        auto window = OpenAlarms(env);
        auto* view = Control<QTreeView>(window.get(), "lstAlarmsReport");
        for (const QString& step : steps) {
            // mid(6) cuts off "click ", and the row is looked up at each step because sorting and
            // deleting move it. A step that matches nothing here is read as a key name and sent to
            // the focused control, which is why the rows have "to list" before their keys.
            if (step.startsWith("click "))
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, RowCentre(view, step.mid(6)));
            else if (step == "to list")
                TabBackToList(window.get());
            else if (step == "sort by Expires")
                QTest::mouseClick(view->header()->viewport(), Qt::LeftButton, {},
                                  QPoint(view->header()->sectionViewportPosition(1) + 5, 5));
            else if (step == "New" || step == "Delete")
                QTest::mouseClick(Control(window.get(), "cmd" + step), Qt::LeftButton);
            else
                QTest::keyClick(QApplication::focusWidget(),
                                QKeySequence::fromString(step, QKeySequence::PortableText)[0].key());
        }
        // The highlight and the editor show the same alarm.
        QCOMPARE(view->currentIndex().siblingAtColumn(0).data().toString().trimmed(), acted);
        QCOMPARE(Control<QLineEdit>(window.get(), "txtMessage")->text(), acted);

        // Counted after the steps, as "New" and "Delete" among them change the number.
        const int before = env.state.alarms.AlarmCount;
        QTest::mouseClick(Control(window.get(), action == "Cancel" ? "cmdSet" : "cmdDelete"), Qt::LeftButton);
        // A cancel is recognised by the message in the last log line, which names the alarm really
        // acted on. A deletion is proved by one alarm less and by no remaining alarm carrying that
        // message.
        if (action == "Cancel") {
            const QByteArray cancel = "\"CA\",0,\"Alarm canceled for \",\"" + acted.toUtf8() + "\",\"\"";
            QVERIFY2(LastLogLine(env).endsWith(cancel), LastLogLine(env).constData());
        } else {
            QCOMPARE(env.state.alarms.AlarmCount, before - 1);
            for (int n = 1; n <= env.state.alarms.AlarmCount; ++n)
                QVERIFY(env.state.alarms.Alarm(n).Message != acted);
        }
    }

    // Choosing a kind must put the focus into the time field with its content ready to be
    // replaced, so that digits can be typed without another click. The colon is not typed: 0020
    // becomes 00:20, and from 10:00 that expires at 10:20.
    void afterChoosingTheKindTypingGoesIntoTheTime_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expire");
        QTest::newRow("Timer") << "optTimer"
                               << "0020"
                               << "10:20";
        QTest::newRow("Clock Time") << "optClock"
                                    << "0745"
                                    << "07:45";
    }
    void afterChoosingTheKindTypingGoesIntoTheTime()
    {
        QFETCH(QString, option);
        QFETCH(QString, typed);
        QFETCH(QString, expire);
        TestEnvironment env;
        env.clock.Set(QDateTime(QDate(2004, 2, 4), QTime(10, 0, 50)));
        // "patrol" is a clock alarm and "other" a timer with an interval of 01:00; neither is set,
        // so Return below sets the alarm and does not cancel it.
        Store(env, {{"patrol", " "}, {"other", " ", 0, 0, true, "01:00"}});
        auto window = OpenAlarms(env);
        auto* view = Control<QTreeView>(window.get(), "lstAlarmsReport");
        // The other kind first, so that the click below changes it.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          RowCentre(view, option == "optTimer" ? "patrol" : "other"));
        QTest::mouseClick(Control(window.get(), option), Qt::LeftButton);
        auto* field = Control<TimeField>(window.get(), "edtExpire");
        QCOMPARE(QApplication::focusWidget(), field);
        QTest::keyClicks(QApplication::focusWidget(), typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // Set is the default button
        // Selected gives a pointer, so it is checked before the line below follows it; QVERIFY
        // leaves the test when it is null.
        QVERIFY(env.state.Selected());
        const AlarmRecord& a = *env.state.Selected();
        QVERIFY(a.AlarmSet);
        QCOMPARE(a.Expire, expire);
    }

    void aTimerNeedsAnIntervalOfADay_data()
    {
        QTest::addColumn<QString>("interval");
        // The rows lie outside 00:01 to 23:59, each in its own way. 00:60 is refused and not read
        // as one hour, and 24:00 is one minute too long.
        QTest::newRow("99:99") << "99:99";
        QTest::newRow("24:00") << "24:00";
        QTest::newRow("00:00") << "00:00";
        QTest::newRow("00:60") << "00:60";
    }
    void aTimerNeedsAnIntervalOfADay()
    {
        QFETCH(QString, interval);
        TestEnvironment env;
        env.clock.Set(QDateTime(QDate(2004, 2, 4), QTime(10, 0, 50)));
        // The stored interval of 00:15 is a good one, so the refusal can only come from what is
        // typed.
        Store(env, {{"timer", " ", 0, 0, true, "00:15"}});
        auto window = OpenAlarms(env);
        auto* field = Control<TimeField>(window.get(), "edtExpire");
        field->setFocus();
        field->selectAll();
        // Works on a copy, because remove changes the string in place and interval is still needed
        // with its colon.
        QTest::keyClicks(field, QString(interval).remove(':'));
        // The field itself accepts the impossible value; it is refused only when Set is clicked.
        QCOMPARE(field->Value(), interval);
        const QByteArray logBefore = TodaysLog(env);
        QTest::mouseClick(Control(window.get(), "cmdSet"), Qt::LeftButton);
        QCOMPARE(env.messages.Shown().size(), 1);
        QCOMPARE(env.messages.Shown().first().text,
                 "The timer is not set: " + interval + " is no interval.\rType hours and minutes from 00:01 to 23:59.");
        QCOMPARE(env.messages.Shown().first().icon, MessageIcon::Warning);
        QVERIFY(!env.state.alarms.Alarm(1).AlarmSet);
        QCOMPARE(Cell(window.get(), 0, 2), QStringLiteral(" "));
        QCOMPARE(Control<QPushButton>(window.get(), "cmdSet")->text(), QStringLiteral(" Set Alarm"));
        // A refused timer leaves no trace: no log line, no status in the list, and a button that
        // still offers to set it.
        QCOMPARE(TodaysLog(env), logBefore);

        // A real interval then sets it.
        field->selectAll();
        // The shortest interval allowed: 10:00 plus one minute gives 10:01.
        QTest::keyClicks(field, "0001");
        QTest::mouseClick(Control(window.get(), "cmdSet"), Qt::LeftButton);
        QVERIFY(env.state.alarms.Alarm(1).AlarmSet);
        QCOMPARE(env.state.alarms.Alarm(1).Expire, QStringLiteral("10:01"));
    }

    // With a count of -1 the two stored alarms are still found and loaded. Were the table taken as
    // empty, the new alarm would get number 1 and saving would write it over "Pump house".
    void aNewAlarmUnderAnUnreadableCountTakesNoStoredOnesPlace()
    {
        TestEnvironment env;
        env.store.Write("Alarms", "Count", "-1");
        StoreAlarm(env, 1, "Pump house", "06:30", true);
        StoreAlarm(env, 2, "North gate", "07:45", false);
        auto window = OpenAlarms(env);
        QCOMPARE(env.state.alarms.AlarmCount, 2);
        QTest::mouseClick(Control(window.get(), "cmdNew"), Qt::LeftButton);
        QCOMPARE(env.state.alarms.AlarmCount, 3);
        QCOMPARE(env.state.SelectedAlarm, 3);
        QCOMPARE(Rows(window.get())->rowCount(), 3);

        // Closing asks a question while an alarm is set, so the answer is queued first; the keys
        // below are read after the window has closed.
        env.messages.QueueAnswer(MessageAnswer::Yes); // the exit question: alarm 1 is set
        QVERIFY(window->close());
        QCOMPARE(env.store.Read("Alarms", "Count", ""), QStringLiteral("3"));
        QCOMPARE(env.store.Read("Alarms", "Message 1", ""), QStringLiteral("Pump house"));
        QCOMPARE(env.store.Read("Alarms", "AlarmSet 1", ""), QStringLiteral("True"));
        QCOMPARE(env.store.Read("Alarms", "Message 2", ""), QStringLiteral("North gate"));
        QCOMPARE(env.store.Read("Alarms", "Message 3", ""), QStringLiteral("<NEW>"));
    }

    // With no alarm left the editor shows empty values and its controls are disabled, as there is
    // no record they could write to. New stays enabled, being the way back.
    void deletingTheLastAlarmClearsTheEditor()
    {
        TestEnvironment env;
        Store(env, {{"only one", "08:00", 1, 1, true, "00:15"}});
        auto window = OpenAlarms(env);
        QTest::mouseClick(Control(window.get(), "cmdDelete"), Qt::LeftButton);
        QCOMPARE(env.state.alarms.AlarmCount, 0);
        QCOMPARE(Control<QLineEdit>(window.get(), "txtMessage")->text(), QString());
        QCOMPARE(Control<TimeField>(window.get(), "edtExpire")->Value(), QStringLiteral("00:00"));
        QVERIFY(!Control<QCheckBox>(window.get(), "chkSafety")->isChecked());
        for (const char* name : {"txtMessage", "edtExpire", "cmdSet", "cmdDelete", "cmdCheckIn", "cmdNote"})
            QVERIFY2(!Control(window.get(), name)->isEnabled(), name);
        QVERIFY(Control(window.get(), "cmdNew")->isEnabled());

        QTest::mouseClick(Control(window.get(), "cmdNew"), Qt::LeftButton);
        // Check In is left out of this second list: it belongs to safety checks, and a new alarm
        // is not one.
        for (const char* name : {"txtMessage", "edtExpire", "cmdSet", "cmdDelete", "cmdNote"})
            QVERIFY2(Control(window.get(), name)->isEnabled(), name);
    }

    // The icons must flow from left to right and wrap at the edge of the panel. Six alarms are
    // enough for a second row as long as fewer than six fit side by side.
    void smallIconsFillThePanelsWidth()
    {
        TestEnvironment env;
        QList<Stored> alarms;
        for (int i = 1; i <= 6; ++i)
            alarms << Stored{QStringLiteral("alarm %1").arg(i), " "};
        Store(env, alarms);
        auto window = OpenAlarms(env);
        QTest::mouseClick(Control(window.get(), "cmdView"), Qt::LeftButton);
        auto* icons = Control<QListView>(window.get(), "lstAlarmsIcons");
        QVERIFY(icons->isVisible());
        const QRect first = icons->visualRect(icons->model()->index(0, 0));
        const QRect second = icons->visualRect(icons->model()->index(1, 0));
        QCOMPARE(second.top(), first.top()); // side by side, not one under the other
        QVERIFY(second.left() > first.right());
        // The left edge of the second icon serves as the width of one place: 400 pixels with the
        // second icon at 100 would give 4 per row.
        const int perRow = icons->viewport()->width() / second.left();
        QVERIFY(perRow >= 3);
        // Counting from 0, the icon with index perRow is the first that no longer fits, so it
        // starts under the first one.
        QCOMPARE(icons->visualRect(icons->model()->index(perRow, 0)).left(), first.left()); // the next row
        QVERIFY(icons->visualRect(icons->model()->index(perRow, 0)).top() > first.bottom());
    }

    void ringingAlarmCannotBeEdited()
    {
        TestEnvironment env;
        env.store.Write("Alarms", "Count", "1");
        StoreAlarm(env, 1, "bell", "09:00", true);
        auto window = OpenAlarms(env);
        // Set on the loaded record, since the stored keys written above do not make an alarm ring.
        // The click on the row comes afterwards, so the panel handles a selection while the alarm
        // is ringing.
        env.state.alarms.Alarm(1).Ringing = true;
        auto* view = Control<QTreeView>(window.get(), "lstAlarmsReport");
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(Rows(window.get())->index(0, 0)).center());
        // The buttons are disabled and also say why, so the tooltip is part of what must be kept.
        for (const char* name : {"cmdSet", "cmdDelete", "cmdCheckIn"}) {
            QVERIFY(!Control(window.get(), name)->isEnabled());
            QCOMPARE(Control(window.get(), name)->toolTip(),
                     QStringLiteral("This Alarm is ringing, acknowledge first"));
        }
    }

    void clickingTheChosenKindKeepsItAndGoesToTheTime_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("Clock Time") << "optClock";
        QTest::newRow("Timer") << "optTimer";
    }
    void clickingTheChosenKindKeepsItAndGoesToTheTime()
    {
        QFETCH(QString, kind);
        TestEnvironment env;
        auto window = OpenAlarms(env);
        Click(window.get(), "cmdNew");
        auto* chosen = Control<QRadioButton>(window.get(), kind);
        QTest::mouseClick(chosen, Qt::LeftButton);
        // A radio button that is already checked does not toggle when clicked, so moving to the
        // time field must not depend on a change of state.
        QTest::mouseClick(chosen, Qt::LeftButton); // now already chosen
        QVERIFY(chosen->isChecked());
        QCOMPARE(env.state.alarms.Alarm(1).TypeTimer, kind == QLatin1String("optTimer"));
        auto* field = Control<TimeField>(window.get(), "edtExpire");
        QCOMPARE(QApplication::focusWidget(), field);
        // The whole text is selected, so typing replaces it instead of being mixed into the old
        // digits.
        QCOMPARE(field->selectedText(), field->displayText());
        QTest::keyClicks(field, "0745");
        QCOMPARE(field->Value(), QStringLiteral("07:45"));
    }

    // Starts from a set timer, so the button reads " Cancel Alarm" and the timer kind is chosen.
    // Deleting it must bring both back to the resting state, or the panel would offer to cancel an
    // alarm that no longer exists.
    void afterTheLastDeletionTheEditorIsAsForNoAlarm()
    {
        TestEnvironment env;
        StoreAlarm(env, 1, "Only one", "10:00", true);
        env.store.Write("Alarms", "Count", "1");
        env.store.Write("Alarms", "TypeTimer 1", "True");
        env.store.Write("Alarms", "Interval 1", "00:20");
        auto window = OpenAlarms(env);
        // Makes sure that the button text really differs beforehand; without this the check after
        // the deletion would prove nothing.
        QCOMPARE(Control<QPushButton>(window.get(), "cmdSet")->text(), QStringLiteral(" Cancel Alarm"));
        Click(window.get(), "cmdDelete");
        QCOMPARE(env.state.alarms.AlarmCount, 0);
        QCOMPARE(Control<QPushButton>(window.get(), "cmdSet")->text(), QStringLiteral(" Set Alarm"));
        QVERIFY(Control<QRadioButton>(window.get(), "optClock")->isChecked());
        for (const char* name : {"cmdSet", "optClock", "optTimer", "chkRepeat", "chkSafety", "edtExpire"})
            QVERIFY2(!Control(window.get(), name)->isEnabled(), name);
    }
};

// Widgets need a QApplication, which this macro creates before the tests run.
QTEST_MAIN(TestAlarmPanel)
#include "test_alarmpanel.moc"
