/*
 * Drives the main window through start-up, ticking, panels, saving and closing, and checks what
 * its widgets show and what reaches the settings store. Each test builds its own TestEnvironment,
 * puts stored values and the clock time in place, and then calls LoadMainWindow, because loading
 * reads the store and draws the first times. From there the tests move time by hand: they set the
 * clock and call Tick, so no result hangs on real waiting for a minute or a day to pass. Widgets
 * are found by object name, and a zone number from 0 to 5 runs through the clocks in the order
 * Alaska, Pacific, Mountain, Central, Eastern, UTC.
 */
#include "core/Colours.h"
#include "support/TestEnvironment.h"
#include "ui/main/frmMain.h"
#include "ui/widgets/Painting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

constexpr int YellowNumber = 65535;

// The two lookups differ by one character in the object name: lblClock1(n) holds the digits and
// lblClock(n), used by ZoneName, holds the caption. Zone 3, for example, has its time in
// lblClock1(3).
QLabel* Clock(QWidget* window, int zone) { return Control<QLabel>(window, QStringLiteral("lblClock1(%1)").arg(zone)); }
QLabel* ZoneName(QWidget* window, int zone)
{
    return Control<QLabel>(window, QStringLiteral("lblClock(%1)").arg(zone));
}

// Gathers the six times in zone order, so one comparison covers all the clocks. It reads the label
// text and not its colour, so a UTC time that is hidden by colour still appears as the last entry.
QStringList ClockTexts(QWidget* window)
{
    QStringList texts;
    for (int zone = 0; zone < 6; ++zone)
        texts << Clock(window, zone)->text();
    return texts;
}

// UTC is hidden by painting its digits in their own background colour. The label stays in place
// and keeps its text, so a check on text or visibility would not notice the hiding.
bool UtcDigitsHidden(QWidget* window) { return ForeColorOf(Clock(window, 5)) == BackColorOf(Clock(window, 5)); }

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot of the same name without the ending, which then runs once for each row.
class TestFrmMain : public QObject {
    Q_OBJECT
private slots:
    // Several tests compare English day and month names, so the locale is settled once, before the
    // first of them runs.
    void initTestCase() { PinLocale(); }

    void emptyStoreShowsTheDefaultClock()
    {
        TestEnvironment env;
        env.clock.Set(QDateTime(QDate(2026, 1, 6), QTime(13, 5, 42)));
        // The window is declared after env and is therefore destroyed first, while the store,
        // clock and messages of its environment still exist. Keep this order in new tests.
        auto window = env.LoadMainWindow();

        QVERIFY(env.messages.Shown().isEmpty());
        QCOMPARE(window->windowTitle(), QStringLiteral("Veltrane --Tuesday January 06,2026 [Standard Time]"));
        QCOMPARE(window->size(), QSize(493, 86)); // 1660 twips outer, less the frame
        // With nothing stored, the computer's 13:05 is taken as Pacific standard time: Alaska is
        // one hour behind, Eastern three ahead, and UTC eight ahead at 21:05.
        QCOMPARE(ClockTexts(window.get()), (QStringList{"12:05", "13:05", "14:05", "15:05", "16:05", "21:05"}));
        for (int zone = 0; zone < 6; ++zone) {
            const QFont font = Clock(window.get(), zone)->font();
            QCOMPARE(font.family(), QStringLiteral("Arial"));
            QCOMPARE(font.pointSizeF(), 16.0);
            QVERIFY(font.bold());
            QCOMPARE(BackColorOf(Clock(window.get(), zone)), 1);
            // The bold caption marks the local zone, here number 1, while the digits are bold in
            // all six clocks.
            QCOMPARE(ZoneName(window.get(), zone)->font().bold(), zone == 1);
        }
        QCOMPARE(ForeColorOf(Clock(window.get(), 0)), YellowNumber);
        QCOMPARE(ForeColorOf(Clock(window.get(), 1)), White);
        QVERIFY(UtcDigitsHidden(window.get())); // the computer's clock is not trusted for UTC
        QCOMPARE(ZoneName(window.get(), 5)->text(), QStringLiteral("UTC"));
        QCOMPARE(Control<QLineEdit>(window.get(), "txtSeconds")->font().pointSizeF(), 14.4);
        QCOMPARE(Control<QLabel>(window.get(), "txtDate")->text(), QStringLiteral("Tuesday, January 6, 2026"));
        QCOMPARE(Clock(window.get(), 3)->property("Tag").toString(), QStringLiteral("Central"));
        for (const char* panel : {"picCalc", "picAlarm", "picLog"})
            QVERIFY(!Control(window.get(), panel)->isVisibleTo(window.get()));
        QVERIFY(!Control<QCheckBox>(window.get(), "chkLog")->isChecked());
        QVERIFY(Control<QRadioButton>(window.get(), "optSafetyOnly")->isChecked());
        QCOMPARE(BackColorOf(Control(window.get(), "cmdSync")), 12648384);

        auto* zones = window->findChild<QComboBox*>("cboTimeZone");
        // findChild gives null when no such child exists, so this check has to come before the
        // pointer is used.
        QVERIFY(zones);
        QCOMPARE(zones->count(), 6);
        QCOMPARE(zones->currentText(), QStringLiteral("Pacific Time (GMT -8 hrs)"));
        // Each list entry checked here pairs with an hour distance from UTC in its item data: the
        // first entry carries -9, one hour less than the -8 named in the Pacific text.
        QCOMPARE(zones->itemData(0).toInt(), -9);
        QCOMPARE(Control<QComboBox>(window.get(), "cboZone")->currentText(), QStringLiteral("UTC"));
    }

    void missingSoundFileIsAnnouncedAndSilences()
    {
        // The argument false is the one difference in set-up from the other tests, and it leads to
        // the missing sound file notice. The clock is not set here, so the 12:05 expected at the
        // end relies on the environment's own starting time.
        TestEnvironment env(false);
        auto window = env.LoadMainWindow();
        QCOMPARE(env.messages.Shown().size(), 1);
        QVERIFY(env.messages.Shown().first().text.startsWith("Notice - Can not find sound file: DefaultAlarm.Wav"));
        // The missing file has to do more than show a notice: sound is switched off in the
        // settings and both sound choices are disabled, yet the clocks still run.
        QCOMPARE(env.state.settings.Audible, false);
        QVERIFY(!Control(window.get(), "optDefault")->isEnabled());
        QVERIFY(!Control(window.get(), "optNamed")->isEnabled());
        QCOMPARE(ClockTexts(window.get()).first(), QStringLiteral("12:05"));
    }

    void storedSettingsShapeTheClocks_data()
    {
        QTest::addColumn<QStringList>("stored"); // "Section/Key=text"
        QTest::addColumn<QDateTime>("computer");
        QTest::addColumn<QStringList>("clocks");
        QTest::addColumn<int>("localZone");
        QTest::addColumn<bool>("utcHidden");
        const QDateTime afternoon(QDate(2026, 7, 14), QTime(13, 5, 42));
        // Daylight time narrows the distance to UTC from eight hours to seven, so 13:05 Pacific
        // gives 20:05. The American zones keep their distances from each other.
        QTest::newRow("daylight time") << QStringList{"General/DayLight=1", "General/UTCRule=0"} << afternoon
                                       << QStringList{"12:05", "13:05", "14:05", "15:05", "16:05", "20:05"} << 1
                                       << false;
        // The offset is in minutes and is applied before the zones are worked out: 00:01 less 3
        // minutes is 23:58 the day before for Pacific. Mountain, one hour ahead, is then back past
        // midnight at 00:58.
        QTest::newRow("offset back past midnight")
            << QStringList{"General/InetMinOffset=-3", "General/AutoSync=-1", "General/UTCRule=0"}
            << QDateTime(QDate(2026, 7, 14), QTime(0, 1, 10))
            << QStringList{"22:58", "23:58", "00:58", "01:58", "02:58", "07:58"} << 1 << false;
        // With zone 0 as local, the computer's 22:30 belongs to Alaska and the other clocks count
        // up from it: Pacific 23:30, Mountain 00:30, and UTC nine hours ahead at 07:30.
        QTest::newRow("Alaska late evening")
            << QStringList{"General/Zone=0", "General/UTCRule=0"} << QDateTime(QDate(2026, 1, 6), QTime(22, 30))
            << QStringList{"22:30", "23:30", "00:30", "01:30", "02:30", "07:30"} << 0 << false;
        // With UTC as the local zone the row expects the standard distances although DayLight is
        // 1: 01:00 UTC gives Pacific 17:00, eight hours back, on the evening before.
        QTest::newRow("UTC local in daylight time")
            << QStringList{"General/Zone=5", "General/DayLight=1", "General/UTCRule=0"}
            << QDateTime(QDate(2026, 7, 14), QTime(1, 0))
            << QStringList{"16:00", "17:00", "18:00", "19:00", "20:00", "01:00"} << 5 << false;
        // This row and the next leave UTCRule unset and differ only in AutoSync, so they show that
        // the default rule hides UTC for the computer clock alone. The hidden clock still has
        // 21:05 as its text.
        QTest::newRow("internet clock shows UTC")
            << QStringList{"General/AutoSync=-1"} << afternoon
            << QStringList{"12:05", "13:05", "14:05", "15:05", "16:05", "21:05"} << 1 << false;
        QTest::newRow("computer clock hides UTC")
            << QStringList{"General/AutoSync=0"} << afternoon
            << QStringList{"12:05", "13:05", "14:05", "15:05", "16:05", "21:05"} << 1 << true;
    }
    void storedSettingsShapeTheClocks()
    {
        QFETCH(QStringList, stored);
        QFETCH(QDateTime, computer);
        QFETCH(QStringList, clocks);
        QFETCH(int, localZone);
        QFETCH(bool, utcHidden);
        TestEnvironment env;
        // The values must be in the store before the window is loaded, since loading is what turns
        // them into settings.
        WriteStored(env, stored);
        env.clock.Set(computer);
        auto window = env.LoadMainWindow();
        QVERIFY(env.messages.Shown().isEmpty());
        QCOMPARE(ClockTexts(window.get()), clocks);
        QVERIFY(ZoneName(window.get(), localZone)->font().bold());
        // The colour of the UTC digits also carries the hiding rule, which the last check covers,
        // so white is expected only when the local zone is one of the other five.
        if (localZone != 5)
            QCOMPARE(ForeColorOf(Clock(window.get(), localZone)), White);
        QCOMPARE(UtcDigitsHidden(window.get()), utcHidden);
    }

    void daylightCaption()
    {
        TestEnvironment env;
        env.store.Write("General", "DayLight", "1");
        env.clock.Set(QDateTime(QDate(2026, 7, 14), QTime(9, 0)));
        auto window = env.LoadMainWindow();
        QVERIFY(window->windowTitle().endsWith(QStringLiteral("[Daylight Time]")));
    }

    void failedSyncHidesUtcUntilRepainted()
    {
        TestEnvironment env;
        env.store.Write("General", "AutoSync", "-1");
        auto window = env.LoadMainWindow();
        QVERIFY(!UtcDigitsHidden(window.get()));
        // The back colour of the sync button stands for the result of the last synchronization,
        // and ApplyUTCRule reads it. Setting the colour is thus enough to play a failure without
        // any network.
        SetBackColor(Control(window.get(), "cmdSync"), 255);
        window->ApplyUTCRule();
        QVERIFY(UtcDigitsHidden(window.get()));
        SetBackColor(Control(window.get(), "cmdSync"), 12648384);
        // SetTimes applies the rule again by itself, so the digits return here without a second
        // call to ApplyUTCRule.
        window->SetTimes();
        QVERIFY(!UtcDigitsHidden(window.get()));
    }

    void garbageEverywhereStillStartsAndTicks()
    {
        TestEnvironment env;
        for (const char* key : {"Size", "Italic", "Bold", "ForeColor", "BackColor"})
            env.store.Write("Font", key, "zz");
        for (const char* key :
             {"Audible", "AutoSync", "AutoSyncHrs", "UTCRule", "InetMinOffset", "LastSync", "DayLight",
              "StartWithWindows", "DefaultInterval", "LogOn", "LogSafetyOnly", "Connection", "Zone"})
            env.store.Write("General", key, "zz");
        env.clock.Set(QDateTime(QDate(2026, 1, 6), QTime(13, 5, 59, 800)));
        auto window = env.LoadMainWindow();

        // Thirteen general values and five font values are unreadable, yet they must be gathered
        // into a single message and not raise one box each.
        QCOMPARE(env.messages.Shown().size(), 1);
        QVERIFY(env.messages.Shown().first().text.contains("[General] AutoSyncHrs = \"zz\""));
        QVERIFY(env.messages.Shown().first().text.contains("[General] Zone = \"zz\""));
        // Reading 13:05 in clock 1 shows that the unreadable zone fell back to Pacific and the
        // offset to zero. Had the zone become 0, this clock would read 14:05.
        QCOMPARE(ClockTexts(window.get()).at(1), QStringLiteral("13:05"));
        env.clock.Set(QDateTime(QDate(2026, 1, 6), QTime(13, 6, 0, 300)));
        window->Tick();
        QCOMPARE(ClockTexts(window.get()).at(1), QStringLiteral("13:06"));
        QCOMPARE(ForeColorOf(Clock(window.get(), 0)), YellowNumber);
    }

    void newMinuteIsDrawnAtSecondZero()
    {
        TestEnvironment env;
        env.clock.Set(QDateTime(QDate(2026, 1, 6), QTime(12, 34, 58, 300)));
        auto window = env.LoadMainWindow();
        auto* seconds = Control<QLineEdit>(window.get(), "txtSeconds");

        // Half a second before the new minute the seconds box moves on to 59 while the clock has
        // to stay at 12:34.
        env.clock.Set(QDateTime(QDate(2026, 1, 6), QTime(12, 34, 59, 800)));
        window->Tick();
        QCOMPARE(seconds->text(), QStringLiteral("59"));
        QCOMPARE(Clock(window.get(), 1)->text(), QStringLiteral("12:34"));

        env.clock.Set(QDateTime(QDate(2026, 1, 6), QTime(12, 35, 0, 300)));
        window->Tick();
        QCOMPARE(seconds->text(), QStringLiteral("00"));
        QCOMPARE(Clock(window.get(), 1)->text(), QStringLiteral("12:35"));

        // A second tick within second 00 must leave the minute as drawn and not count it up again.
        env.clock.Set(QDateTime(QDate(2026, 1, 6), QTime(12, 35, 0, 800)));
        window->Tick();
        QCOMPARE(Clock(window.get(), 1)->text(), QStringLiteral("12:35"));

        // A minute whose second 00 no tick saw is drawn at the first tick that sees it.
        env.clock.Set(QDateTime(QDate(2026, 1, 6), QTime(12, 36, 1, 0)));
        window->Tick();
        QCOMPARE(seconds->text(), QStringLiteral("01"));
        QCOMPARE(Clock(window.get(), 1)->text(), QStringLiteral("12:36"));
    }

    void offsetChangedInMidMinuteIsDrawnAtTheNextTick()
    {
        TestEnvironment env;
        env.clock.Set(QDateTime(QDate(2026, 1, 6), QTime(12, 34, 20, 300)));
        auto window = env.LoadMainWindow();
        QCOMPARE(Clock(window.get(), 1)->text(), QStringLiteral("12:34"));

        // The setting is changed in memory, past any dialog, and the minute itself stays 34. A
        // tick that redrew only on a new minute would miss this: 12:34 plus 2 has to show as 12:36
        // at second 20.
        env.state.settings.InetMinOffset = QStringLiteral("2");
        env.clock.Set(QDateTime(QDate(2026, 1, 6), QTime(12, 34, 20, 800)));
        window->Tick();
        QCOMPARE(Clock(window.get(), 1)->text(), QStringLiteral("12:36"));
    }

    void beatIsHeldOnTheHalfSeconds_data()
    {
        QTest::addColumn<int>("msec");
        QTest::addColumn<int>("delay");
        // The delay runs to the next half second and one millisecond beyond it: 500 - (msec mod
        // 500) + 1. For 750 that is 500 - 250 + 1 = 251, and an exact boundary waits a full 501.
        QTest::newRow("on a boundary") << 0 << 501;
        QTest::newRow("first half") << 300 << 201;
        QTest::newRow("just before the half") << 499 << 2;
        QTest::newRow("second half") << 750 << 251;
    }

    void beatIsHeldOnTheHalfSeconds()
    {
        QFETCH(int, msec);
        QFETCH(int, delay);
        TestEnvironment env;
        env.clock.Set(QDateTime(QDate(2026, 1, 6), QTime(12, 34, 20, msec)));
        auto window = env.LoadMainWindow();
        // The start-up armed the beat; the test environment has only stopped it.
        QCOMPARE(window->findChild<QTimer*>(QStringLiteral("tmrMain"))->interval(), delay);
    }

    void captionFollowsTheDayChange()
    {
        TestEnvironment env;
        // The last day of the year makes weekday, month, day and year change in one tick, so a
        // caption that refreshed only part of the date would be caught.
        env.clock.Set(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 800)));
        auto window = env.LoadMainWindow();
        QVERIFY(window->windowTitle().contains("Thursday December 31,2026"));
        env.clock.Set(QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0, 300)));
        window->Tick();
        QCOMPARE(window->windowTitle(), QStringLiteral("Veltrane --Friday January 01,2027 [Standard Time]"));
        QCOMPARE(Clock(window.get(), 1)->text(), QStringLiteral("00:00"));
    }

    void secondsBoxIgnoresTyping()
    {
        TestEnvironment env;
        auto window = env.LoadMainWindow();
        auto* seconds = Control<QLineEdit>(window.get(), "txtSeconds");
        // The tick gives the box its current seconds, so that Backspace has digits it could
        // delete. The keys are sent straight to the widget and need no focus.
        window->Tick();
        const QString before = seconds->text();
        QTest::keyClicks(seconds, "12");
        QTest::keyClick(seconds, Qt::Key_Backspace);
        QCOMPARE(seconds->text(), before);
    }

    void secondsBoxNeverTakesTheFocus_data()
    {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("close");
        QTest::newRow("calculator closed by its panel") << "Calc"
                                                        << "Calc";
        QTest::newRow("calculator closed by its button") << "Calc"
                                                         << "cmdCloseCalc";
        QTest::newRow("alarms closed by their panel") << "Alarm"
                                                      << "Alarm";
        QTest::newRow("logbook closed by its panel") << "Log"
                                                     << "Log";
    }
    void secondsBoxNeverTakesTheFocus()
    {
        QFETCH(QString, panel);
        QFETCH(QString, close);
        TestEnvironment env;
        auto window = env.LoadMainWindow();
        window->show();
        window->activateWindow();
        // A widget has focus only inside the active window. Without this wait the focus checks
        // below could pass simply because nothing had focus.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto* seconds = Control<QLineEdit>(window.get(), "txtSeconds");
        QTest::mouseClick(seconds, Qt::LeftButton);
        QVERIFY(!seconds->hasFocus());
        ClickPanel(window.get(), panel);
        QWidget* opened = Control(window.get(), QStringLiteral("pic") + panel);
        QVERIFY(opened->isVisible());
        // Focus is first put on a field inside the panel. When a focused widget is hidden, Qt
        // hands the focus on to another one, and closing the panel must not let it land in the
        // seconds box.
        for (QWidget* field : opened->findChildren<QWidget*>()) {
            if (field->focusPolicy() & Qt::ClickFocus && field->isVisible()) {
                QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(4, field->height() / 2));
                break;
            }
        }
        // The close column holds either a button's object name, known by its cmd prefix, or a
        // panel name. Clicking the same panel a second time closes it.
        if (close.startsWith(QLatin1String("cmd")))
            QTest::mouseClick(Control(window.get(), close), Qt::LeftButton);
        else
            ClickPanel(window.get(), close);
        QVERIFY(!opened->isVisible());
        QVERIFY(!seconds->hasFocus());
        QVERIFY(seconds->selectedText().isEmpty());
    }

    void stayOnTopIconsSwap()
    {
        TestEnvironment env;
        auto window = env.LoadMainWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QWidget* onTop = Control(window.get(), "imgOnTop");
        QWidget* notTop = Control(window.get(), "imgNotTop");
        QVERIFY(onTop->isVisible());
        QVERIFY(!notTop->isVisible());
        QVERIFY(!window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Changing window flags makes Qt hide the window, and it has to be shown again. The
        // position is kept here to check that the window comes back visible and in the same place.
        const QPoint position = window->pos();

        QTest::mouseClick(onTop, Qt::LeftButton);
        QVERIFY(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(window->isVisible());
        // The icon shown is the one for the next action, so each click has to swap both visibility
        // and enabled state.
        QVERIFY(!onTop->isVisible() && !onTop->isEnabled());
        QVERIFY(notTop->isVisible() && notTop->isEnabled());
        QCOMPARE(window->pos(), position);

        QTest::mouseClick(notTop, Qt::LeftButton);
        QVERIFY(!window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(onTop->isVisible());
        QVERIFY(!notTop->isVisible());
        QCOMPARE(Control(window.get(), "imgNotTop")->toolTip(), QStringLiteral("Don't stay on top"));
    }

    void helpOpensTheProgramsHelpFile()
    {
        TestEnvironment env;
        auto window = env.LoadMainWindow();
        window->show();
        QTest::mouseClick(Control(window.get(), "Image3"), Qt::LeftButton);
        QCOMPARE(env.help.opened, QStringList{env.folder.filePath("Veltrane.HLP")});
    }

    void syncButtonShowsOnlyForTheInternetClock_data()
    {
        QTest::addColumn<QString>("autoSync");
        QTest::addColumn<bool>("visible");
        QTest::newRow("internet clock") << "-1" << true;
        QTest::newRow("computer clock") << "0" << false;
    }
    void syncButtonShowsOnlyForTheInternetClock()
    {
        QFETCH(QString, autoSync);
        QFETCH(bool, visible);
        TestEnvironment env;
        env.store.Write("General", "AutoSync", autoSync);
        auto window = env.LoadMainWindow();
        window->show();
        window->activateWindow();
        // Activation arrives through the event loop, so this check and the next are retried while
        // events are processed.
        QTRY_VERIFY(window->isActiveWindow());
        QTRY_COMPARE(Control(window.get(), "cmdSync")->isVisible(), visible);
    }

    void alarmTableIsSavedAtTheQuarterHours_data()
    {
        QTest::addColumn<int>("minute");
        QTest::addColumn<bool>("saved");
        QTest::newRow("on the hour") << 0 << true;
        QTest::newRow("quarter past") << 15 << true;
        QTest::newRow("half past") << 30 << true;
        QTest::newRow("quarter to") << 45 << true;
        QTest::newRow("other minute") << 16 << false;
    }
    void alarmTableIsSavedAtTheQuarterHours()
    {
        QFETCH(int, minute);
        QFETCH(bool, saved);
        TestEnvironment env;
        env.store.Write("Alarms", "Count", "1");
        env.store.Write("Alarms", "Message 1", "Unit 7");
        // The start lies one minute before the tested time, so that the tick enters a new minute.
        // For minute 0 this is 8:59.
        env.clock.Set(QDateTime(QDate(2026, 1, 6), QTime(9, minute, 0, 300)).addSecs(-60));
        auto window = env.LoadMainWindow();
        QCOMPARE(env.state.alarms.Alarm(1).Message, QStringLiteral("Unit 7"));
        // Emptying the store after loading means that only a save made by the tick can put the
        // message back. The alarm itself lives on in env.state.
        env.store = MemorySettingsStore();
        env.clock.Set(QDateTime(QDate(2026, 1, 6), QTime(9, minute, 0, 300)));
        window->Tick();
        QCOMPARE(env.store.Contains("Alarms", "Message 1"), saved);
    }

    void aFailedQuarterHourSaveIsToldOnceUntilOneSucceeds()
    {
        TestEnvironment env;
        env.store.Write("Alarms", "Count", "1");
        env.store.Write("Alarms", "Message 1", "Unit 7");
        env.clock.Set(QDateTime(QDate(2026, 1, 6), QTime(9, 14, 0, 300)));
        auto window = env.LoadMainWindow();
        // Start-up messages are dropped so that the counts below cover the saves alone.
        env.messages.Clear();
        const auto tickAt = [&](int hour, int minute) {
            env.clock.Set(QDateTime(QDate(2026, 1, 6), QTime(hour, minute, 0, 300)));
            window->Tick();
        };
        const QString told = QStringLiteral(
            "Error saving the settings\r\rThe settings file could not be written: No space left on device.\rThe file "
            "is left as it was. The alarms are saved again at the next quarter hour and at exit.");

        env.store.flushFailure = QStringLiteral("No space left on device");
        tickAt(9, 15);
        QCOMPARE(env.messages.Shown().size(), 1);
        QCOMPARE(env.messages.Shown().first().text, told);
        // The next two failing quarters stay silent. The save at 10:00 succeeds and makes the
        // warning ready again, so the failure at 10:15 brings the count to 2.
        tickAt(9, 30);
        tickAt(9, 45);
        QCOMPARE(env.messages.Shown().size(), 1);

        env.store.flushFailure.clear();
        tickAt(10, 0);
        QCOMPARE(env.messages.Shown().size(), 1);
        env.store.flushFailure = QStringLiteral("No space left on device");
        tickAt(10, 15);
        QCOMPARE(env.messages.Shown().size(), 2);
        QCOMPARE(env.messages.Shown().last().text, told);
    }

    void closingSavesEverySetting()
    {
        TestEnvironment env;
        env.store.Write("Font", "Size", "9.75");
        env.store.Write("Font", "ForeColor", "");
        env.store.Write("General", "AutoSync", "-1");
        auto window = env.LoadMainWindow();
        Control<QCheckBox>(window.get(), "chkLog")->setChecked(true);
        Control<QRadioButton>(window.get(), "optAll")->setChecked(true);
        // The window already holds its settings, so the fresh store lists only what closing
        // writes. Left in place, the values stored above could hide a setting that was never
        // saved.
        env.store = MemorySettingsStore();
        QSignalSpy unloaded(window.get(), &frmMain::Unloaded);
        window->close();
        QCOMPARE(unloaded.count(), 1);
        QStringList settingsKeys = env.store.WriteOrder();
        // Alarm keys are taken out because their number depends on the alarm table. The rest is a
        // fixed set, so adding or dropping a stored setting means changing the 29.
        settingsKeys.removeIf([](const QString& key) { return key.startsWith("Alarms/"); });
        QCOMPARE(settingsKeys.size(), 29);
        QCOMPARE(env.store.Read("Alarms", "Count", ""), QStringLiteral("0"));
        QCOMPARE(env.store.Read("Font", "Size", ""), QStringLiteral("9.75"));
        QCOMPARE(env.store.Read("Font", "ForeColor", ""), QStringLiteral("16777215"));
        QCOMPARE(env.store.Read("General", "AutoSync", ""), QStringLiteral("-1"));
        // The saved text differs in form from key to key: a ticked log box is 1, the safety-only
        // choice is False once optAll is picked, and AutoSync keeps -1.
        QCOMPARE(env.store.Read("General", "LogOn", ""), QStringLiteral("1"));
        QCOMPARE(env.store.Read("General", "LogSafetyOnly", ""), QStringLiteral("False"));
        QCOMPARE(env.store.Read("General", "Zone", ""), QStringLiteral("1"));
    }

    void clocksSayTheirZoneAndTime()
    {
        TestEnvironment env;
        env.clock.Set(QDateTime(QDate(2026, 1, 6), QTime(13, 5, 42)));
        auto window = env.LoadMainWindow();
        QStringList said;
        // The accessible name is what a screen reader speaks. It has to follow the hiding of UTC
        // in words, since the label's text still holds a time that sighted users cannot see.
        for (int zone = 0; zone < 6; ++zone)
            said << Clock(window.get(), zone)->accessibleName();
        QCOMPARE(said,
                 (QStringList{"Alaska 12:05", "Pacific 13:05", "Mountain 14:05", "Central 15:05", "Eastern 16:05",
                              "UTC not synchronized"}));

        env.clock.Set(QDateTime(QDate(2026, 1, 6), QTime(13, 6, 0, 300)));
        window->Tick();
        QCOMPARE(Clock(window.get(), 1)->accessibleName(), QStringLiteral("Pacific 13:06"));
    }

    void aWindowSystemWithoutStayOnTopLeavesThePinClaimingNothing()
    {
        TestEnvironment env;
        auto window = env.LoadMainWindow();
        window->show();
        // Called directly, so the outcome can be tested on a window system that does support
        // staying on top.
        window->StayOnTopUnavailable();
        auto* pin = Control(window.get(), "imgOnTop");
        QVERIFY(pin->isVisible());
        QVERIFY(!pin->isEnabled());
        QCOMPARE(pin->toolTip(), QStringLiteral("This window system keeps no window on top"));
        QVERIFY(!Control(window.get(), "imgNotTop")->isVisible());
        // A disabled widget ignores mouse clicks, so the flag must stay unset.
        QTest::mouseClick(pin, Qt::LeftButton);
        QVERIFY(!window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }
};

// Supplies main with a QApplication, which widgets need. The moc file is included below because a
// class with Q_OBJECT is defined in this source file, and its generated code has to be compiled
// with it.
QTEST_MAIN(TestFrmMain)
#include "test_frmmain.moc"
