#include "support/TestEnvironment.h"
#include "ui/TimeField.h"
#include "ui/frmMain.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTreeView>

namespace {

QAbstractItemModel* Rows(QWidget* window) { return Control<QTreeView>(window, "lstAlarmsReport")->model(); }

QString Cell(QWidget* window, int row, int column) { return Rows(window)->index(row, column).data().toString(); }

void StoreAlarm(TestEnvironment& env, int n, const QString& message, const QString& expire, bool set)
{
    env.store.Write("Alarms", QStringLiteral("Message %1").arg(n), message);
    env.store.Write("Alarms", QStringLiteral("Expire %1").arg(n), expire);
    env.store.Write("Alarms", QStringLiteral("AlarmSet %1").arg(n), set ? "True" : "False");
}

std::unique_ptr<frmMain> OpenAlarms(TestEnvironment& env)
{
    env.store.Write("General", "LogOn", "1");
    env.store.Write("General", "LogSafetyOnly", "False");
    auto window = env.LoadMainWindow();
    window->show();
    ClickPanel(window.get(), "Alarm");
    return window;
}

} // namespace

class TestAlarmPanel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { PinLocale(); }

    void newTimerIsSetAndLogged()
    {
        TestEnvironment env;
        env.clock.Set(QDateTime(QDate(2004, 2, 4), QTime(10, 0, 50)));
        auto window = OpenAlarms(env);
        Click(window.get(), "cmdNew");
        QCOMPARE(env.state.alarms.AlarmCount, 1);
        QCOMPARE(Control<QLineEdit>(window.get(), "txtMessage")->text(), QStringLiteral("<NEW>"));
        QCOMPARE(Cell(window.get(), 0, 0), QStringLiteral("<NEW>   "));
        const AlarmRecord& a = env.state.alarms.Alarm(1);
        QVERIFY(!a.TypeTimer && !a.AlarmSet && !a.Repeat);

        Control<QLineEdit>(window.get(), "txtMessage")->setText("Unit 7 check");
        Click(window.get(), "optTimer");
        Control<TimeField>(window.get(), "edtExpire")->SetValue("00:20");
        Click(window.get(), "cmdSet");

        QVERIFY(a.AlarmSet && a.TypeTimer);
        QCOMPARE(a.Message, QStringLiteral("Unit 7 check"));
        QCOMPARE(a.Interval, QStringLiteral("00:20"));
        QCOMPARE(a.Expire, QStringLiteral("10:20"));
        QCOMPARE(Cell(window.get(), 0, 1), QStringLiteral("10:20"));
        QCOMPARE(Cell(window.get(), 0, 2), QStringLiteral("Set"));
        QCOMPARE(Control<QPushButton>(window.get(), "cmdSet")->text(), QStringLiteral(" Cancel Alarm"));
        QVERIFY(TodaysLog(env).endsWith(
            "\"10:00\",\"SA\",0,\"Alarm set for \",\"Unit 7 check\",\", expires at 10:20\"\r\n"));
        QCOMPARE(env.state.SetAlarmCount, 1);
        QCOMPARE(Control(window.get(), "stsBar")->findChild<QLabel*>("Status")->text(),
                 QStringLiteral("1 alarms, 1 set, Logging On, System Clock"));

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

    void typingIntoASetAlarmsTimeDisarmsIt()
    {
        TestEnvironment env;
        auto window = OpenAlarms(env);
        Click(window.get(), "cmdNew");
        Control<TimeField>(window.get(), "edtExpire")->SetValue("08:00");
        Click(window.get(), "cmdSet");
        const QByteArray logBefore = TodaysLog(env);
        auto* field = Control<TimeField>(window.get(), "edtExpire");
        field->setFocus();
        field->setCursorPosition(0);
        QTest::keyClick(field, Qt::Key_0);
        QVERIFY(!env.state.alarms.Alarm(1).AlarmSet);
        QCOMPARE(Control<QPushButton>(window.get(), "cmdSet")->text(), QStringLiteral(" Set Alarm"));
        QCOMPARE(Cell(window.get(), 0, 2), QStringLiteral("   "));
        QCOMPARE(TodaysLog(env), logBefore);
    }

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

        Click(window.get(), "chkRepeat"); // clearing Retain clears the safety check
        QCOMPARE(a.Repeat, false);
        QCOMPARE(a.Safety, false);
        QVERIFY(!Control<QCheckBox>(window.get(), "chkSafety")->isChecked());
        QVERIFY(!Control(window.get(), "cmdCheckIn")->isEnabled());
    }

    void thirtyAlarmsIsTheMost()
    {
        TestEnvironment env;
        env.store.Write("Alarms", "Count", "30");
        auto window = OpenAlarms(env);
        Click(window.get(), "cmdNew");
        QCOMPARE(env.state.alarms.AlarmCount, 30);
        QCOMPARE(env.messages.Shown().size(), 1);
        QCOMPARE(env.messages.Shown().first().text, QStringLiteral("Maximum alarms exceeded, can't create new"));
        QCOMPARE(env.messages.Shown().first().buttons, MessageButtons::Ok);
    }

    void sortedListStillEditsTheRightAlarm()
    {
        TestEnvironment env;
        env.store.Write("Alarms", "Count", "3");
        StoreAlarm(env, 1, "late", "23:00", true);
        StoreAlarm(env, 2, "early", "01:00", true);
        StoreAlarm(env, 3, "middle", "12:00", true);
        auto window = OpenAlarms(env);
        auto* view = Control<QTreeView>(window.get(), "lstAlarmsReport");
        QTest::mouseClick(view->header()->viewport(), Qt::LeftButton, {},
                          QPoint(view->header()->sectionViewportPosition(1) + 5, 5));
        QCOMPARE(Cell(window.get(), 0, 0), QStringLiteral("early   "));
        QCOMPARE(Cell(window.get(), 2, 0), QStringLiteral("late   "));

        const QRect firstRow = view->visualRect(Rows(window.get())->index(0, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, firstRow.center());
        Control<QLineEdit>(window.get(), "txtMessage")->setText("early, edited");
        QCOMPARE(env.state.alarms.Alarm(2).Message, QStringLiteral("early, edited"));
        QCOMPARE(env.state.alarms.Alarm(1).Message, QStringLiteral("late"));

        // A second click on a header flips the order.
        QTest::mouseClick(view->header()->viewport(), Qt::LeftButton, {},
                          QPoint(view->header()->sectionViewportPosition(1) + 5, 5));
        QCOMPARE(Cell(window.get(), 0, 0), QStringLiteral("late   "));
    }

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
        QCOMPARE(env.store.Read("Alarms", "Message 3", ""), QStringLiteral("three")); // old keys stay
        QCOMPARE(env.store.Read("Alarms", "Expire 2", ""), QStringLiteral(" "));
    }

    void namedSoundComesFromTheFileDialog()
    {
        TestEnvironment env;
        auto window = OpenAlarms(env);
        Click(window.get(), "cmdNew");
        env.dialogs.answers << std::optional<QString>(QStringLiteral("/sounds/bell.wav"));
        QTest::mouseClick(Control(window.get(), "optNamed"), Qt::LeftButton);
        QCOMPARE(env.dialogs.asked, QStringList{"Alarm|Wave (*.Wav)|*.Wav|"});
        QCOMPARE(env.state.alarms.Alarm(1).AudioPath, QStringLiteral("/sounds/bell.wav"));
        QVERIFY(Control<QRadioButton>(window.get(), "optNamed")->isChecked());
        QCOMPARE(Control(window.get(), "optNamed")->toolTip(), QStringLiteral("/sounds/bell.wav"));

        QTest::mouseClick(Control(window.get(), "optNamed"), Qt::LeftButton); // cancelled: unchanged
        QCOMPARE(env.state.alarms.Alarm(1).AudioPath, QStringLiteral("/sounds/bell.wav"));
        Click(window.get(), "optDefault");
        QCOMPARE(env.state.alarms.Alarm(1).AudioPath, QString());
    }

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

    void ringingAlarmCannotBeEdited()
    {
        TestEnvironment env;
        env.store.Write("Alarms", "Count", "1");
        StoreAlarm(env, 1, "bell", "09:00", true);
        auto window = OpenAlarms(env);
        env.state.alarms.Alarm(1).Ringing = true;
        auto* view = Control<QTreeView>(window.get(), "lstAlarmsReport");
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(Rows(window.get())->index(0, 0)).center());
        for (const char* name : {"cmdSet", "cmdDelete", "cmdCheckIn"}) {
            QVERIFY(!Control(window.get(), name)->isEnabled());
            QCOMPARE(Control(window.get(), name)->toolTip(),
                     QStringLiteral("This Alarm is ringing, acknowledge first"));
        }
    }
};

QTEST_MAIN(TestAlarmPanel)
#include "test_alarmpanel.moc"
