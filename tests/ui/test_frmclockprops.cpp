/*
 * Drives the clock properties dialog inside a loaded main window and checks what its controls
 * show, store and refuse. A test builds its own TestEnvironment, writes stored values and sets the
 * fake clock first, since LoadMainWindow reads both, then reaches the dialog hidden through Props
 * or shown through OpenProps. Edits such as the zone, the coordinates and the colours land in
 * env.state.settings at once, a chosen font waits for OK, and the store receives the values when
 * the main window closes. Message boxes, file, font and colour dialogs are answered from queues in
 * the environment, so no test waits for a person. Functions ending in _data supply the rows for
 * the test of the same name.
 */
#include "support/LocalZone.h"
#include "support/TestEnvironment.h"
#include "support/WaveFiles.h"
#include "ui/main/frmMain.h"
#include "ui/properties/frmClockProps.h"
#include "ui/widgets/Painting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <optional>

namespace {

// The properties dialog now loaded (one unloaded by Cancel may linger until the events run).
frmClockProps* Props(QWidget* window)
{
    // An unset dynamic property reads as false, so a dialog passes here unless a test has marked
    // it. Without the mark, a cancelled dialog still waiting for its deletion could be returned in
    // place of the new one.
    for (frmClockProps* props : window->findChildren<frmClockProps*>())
        if (!props->property("gone").toBool())
            return props;
    // qFatal ends the whole run, which is why no return follows it.
    qFatal("no properties dialog");
}

// Opens the dialog as the operator does, through the main window's panel, so the load-or-reuse
// path of the program runs too. After OK this gives the same object again; after Cancel it gives a
// new one.
frmClockProps* OpenProps(QWidget* window)
{
    ClickPanel(window, QStringLiteral("Props"));
    frmClockProps* props = Props(window);
    if (!props->isVisible())
        qFatal("the properties dialog did not show");
    return props;
}

// Use this instead of a plain click when the test opens the dialog again afterwards: the mark is
// what lets Props tell the old dialog from the new.
void Cancel(frmClockProps* props)
{
    Click(props, "cmdCancel");
    // Setting the property after the click works because the dialog is deleted later, when events
    // run, and not inside the click.
    props->setProperty("gone", true);
}

// The list is in zone order: index 3 is Central, 4 Eastern and 5 UTC, the same numbers the Zone
// setting uses.
QStringList ClockTexts(QWidget* window)
{
    QStringList texts;
    for (int zone = 0; zone < 6; ++zone)
        texts << Control<QLabel>(window, QStringLiteral("lblClock1(%1)").arg(zone))->text();
    return texts;
}

// Gives the font as requested on the label, which may name a face that is not installed; QFontInfo
// is needed to learn the face drawn.
QFont ClockFont(QWidget* window, int zone)
{
    return Control<QLabel>(window, QStringLiteral("lblClock1(%1)").arg(zone))->font();
}

} // namespace

// Qt Test runs the private slots in the order they are declared, calling a _data slot before the
// test it belongs to. Tests share no members, so their order does not matter.
class TestFrmClockProps : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test, so the exact texts compared below do not depend on the
    // locale of the machine.
    void initTestCase() { PinLocale(); }

    void everyControlWithItsText()
    {
        TestEnvironment env;
        auto window = env.LoadMainWindow();
        // Props and not OpenProps: the dialog is created with the main window, and this test looks
        // at it before anyone shows it.
        frmClockProps* props = Props(window.get());
        QVERIFY(!props->isVisible()); // loaded hidden at start-up
        QCOMPARE(props->windowTitle(), QStringLiteral("Clock Properties"));

        const QList<std::pair<const char*, const char*>> titles = {
            {"Frame2", "General"}, {"Frame1", "Clock"}, {"Frame3", "Time Source"}};
        for (const auto& [name, title] : titles)
            QCOMPARE(Control<QGroupBox>(props, name)->title(), QLatin1String(title));
        const QList<std::pair<const char*, const char*>> texts = {
            {"Check1", "Audible Alarm"},
            {"cmdBrowse", "Browse..."},
            {"chkUTCRule", "Turn off UTC clock if not synchronized to an Internet clock "},
            {"chkDayLight", "Daylight Time"},
            {"chkAutoDayLight", "As the computer"},
            {"cmdFont", "Clock Font"},
            {"optPC", "Use Computer's Clock"},
            {"optInternet", "Use Internet Clock"},
            {"cmdSetInet", "Sync Now"},
            {"cmdSync", "Set Computer's Clock to Internet Clock"},
            {"cmdOK", "OK"},
            {"cmdCancel", "Cancel"},
        };
        // Check boxes, radio buttons and push buttons all derive from QAbstractButton, so one loop
        // can read the text of each kind. The trailing blank of chkUTCRule is part of the expected
        // text.
        for (const auto& [name, text] : texts)
            QCOMPARE(Control<QAbstractButton>(props, name)->text(), QLatin1String(text));
        const QList<std::pair<const char*, const char*>> labels = {
            {"Label12", "Start with Windows"},
            {"Label5", "Default Sound Clip"},
            {"Label6", "Lat."},
            {"Label8", "Deg."},
            {"Label10", "Min."},
            {"Label7", "Long."},
            {"Label9", "Deg."},
            {"Label11", "Min."},
            {"lbl22", "Location Coordinates for Sunrise/Sunset   "},
            {"Label13", "Default Safety Check Interval"},
            {"Label2", "Local Time Zone"},
            {"Label1", "Current Local Time"},
            {"Label3", "Background Color"},
            {"Label4", "Font Color"},
            {"Label15", "Clock Site"},
            {"Label14", "Interval (hrs)"},
            {"Label16", "Connection"},
        };
        for (const auto& [name, text] : labels)
            QCOMPARE(Control<QLabel>(props, name)->text(), QLatin1String(text));
        const QList<std::pair<const char*, const char*>> tips = {
            {"chkWinStart", "Check if you want Veltrane to start automatically"},
            {"edtLatMinutes", "Enter minutes 0-59"},
            {"chkDayLight", "Check if you are currently under daylight time"},
            {"chkAutoDayLight", "Daylight time follows the computer's own time zone"},
            {"txtBack", "Click here to change color"},
            {"txtFore", "Click here to change color"},
            {"optInternet", "Requires Internet Connection"},
            {"cmdSync", "Set your computer clock to a master Internet clock"},
        };
        // Without a type argument Control returns a plain QWidget, which is enough for a tool tip
        // and lets the table mix kinds of control.
        for (const auto& [name, tip] : tips)
            QCOMPARE(Control(props, name)->toolTip(), QLatin1String(tip));
        QVERIFY(Control<QCheckBox>(props, "chkWinStart")->text().isEmpty()); // the box only
        QVERIFY(Control<QLineEdit>(props, "Text1")->isReadOnly());
        // A 9 in a Qt input mask takes one digit, so the masks set the widest value a field can
        // hold: two places for latitude and minutes, three for longitude degrees. A sign cannot be
        // entered at all.
        QCOMPARE(Control<QLineEdit>(props, "edtLat")->inputMask(), QStringLiteral("99"));
        QCOMPARE(Control<QLineEdit>(props, "edtLatMinutes")->inputMask(), QStringLiteral("99"));
        QCOMPARE(Control<QLineEdit>(props, "edtLong")->inputMask(), QStringLiteral("999"));
        QCOMPARE(Control<QLineEdit>(props, "edtLongMinutes")->inputMask(), QStringLiteral("99"));
        // The character after the semicolon fills the blank places, so a place left empty in the
        // interval reads as 0 and not as a space.
        QCOMPARE(Control<QLineEdit>(props, "edtDefault")->inputMask(), QStringLiteral("99:99;0"));
        QCOMPARE(Control<QLineEdit>(props, "edtDefault")->font().pointSize(), 12);
    }

    // Stores a value for each control under test before loading, then checks both directions: the
    // controls show the stored values, and filling them has not changed the settings through their
    // own change signals.
    void loadFillsTheControlsFromTheSettings()
    {
        TestEnvironment env;
        // The store holds text. A flag may be 1 or -1 for true, as Audible and AutoSync show here.
        WriteStored(env,
                    {"General/AutoSyncHrs=12", "General/SyncSite=ntp.example.net", "General/Zone=3",
                     "General/Connection=1", "General/Audible=1", "General/DayLight=1", "General/DefaultInterval=01:30",
                     "Sun/LatDeg=40", "Sun/LatMin=43", "Sun/LongDeg=100", "Sun/LongMin=5", "Font/BackColor=255",
                     "Font/ForeColor=65280", "General/AutoSync=-1"});
        auto window = env.LoadMainWindow();
        frmClockProps* props = Props(window.get());

        auto* hours = Control<QComboBox>(props, "cboSyncHours");
        QCOMPARE(hours->count(), 200);
        // The items count from 1 while the indexes count from 0, so the hour value is the index
        // plus one: 12 hours sit at index 11 and 200 hours at index 199.
        QCOMPARE(hours->itemText(0), QStringLiteral("1"));
        QCOMPARE(hours->itemText(199), QStringLiteral("200"));
        QCOMPARE(hours->currentText(), QStringLiteral("12"));
        auto* sites = Control<QComboBox>(props, "cboSyncSite");
        QCOMPARE(sites->count(), 6);
        QCOMPARE(sites->itemText(0), QStringLiteral("time.nist.gov"));
        // The site box is editable, so currentText gives what stands in its edit field, whether or
        // not the list has such an item.
        QCOMPARE(sites->currentText(), QStringLiteral("ntp.example.net"));
        QCOMPARE(Control<QComboBox>(props, "cboTimeZone")->count(), 6);
        QCOMPARE(Control<QComboBox>(props, "cboTimeZone")->currentText(), QStringLiteral("Central Time (GMT -6 hrs)"));
        // The item data of the last zone, UTC, is 0.
        QCOMPARE(Control<QComboBox>(props, "cboTimeZone")->itemData(5).toInt(), 0);
        auto* connection = Control<QComboBox>(props, "cboConnection");
        QCOMPARE(connection->count(), 2);
        QCOMPARE(connection->currentText(), QStringLiteral("Dial-up Connection"));
        QCOMPARE(Control<QLineEdit>(props, "Text1")->text(), QStringLiteral("DefaultAlarm.Wav"));
        QVERIFY(Control<QCheckBox>(props, "Check1")->isChecked());
        QVERIFY(Control<QCheckBox>(props, "chkDayLight")->isChecked());
        QVERIFY(!Control<QCheckBox>(props, "chkWinStart")->isChecked());
        QCOMPARE(Control<QLineEdit>(props, "edtLat")->text(), QStringLiteral("40"));
        QCOMPARE(Control<QLineEdit>(props, "edtLatMinutes")->text(), QStringLiteral("43"));
        QCOMPARE(Control<QLineEdit>(props, "edtLong")->text(), QStringLiteral("100"));
        // A stored 5 is shown padded to the width of the field, while the setting itself stays 5.
        QCOMPARE(Control<QLineEdit>(props, "edtLongMinutes")->text(), QStringLiteral("05"));
        // displayText is needed here: text() leaves out the mask's blank character, which for this
        // field is 0, so 01:30 would come back as 1:3.
        QCOMPARE(Control<QLineEdit>(props, "edtDefault")->displayText(), QStringLiteral("01:30"));
        // AutoSync is stored as -1, which counts as true and selects the Internet option.
        QVERIFY(Control<QRadioButton>(props, "optInternet")->isChecked());
        QCOMPARE(BackColorOf(Control(props, "txtBack")), 255);
        QCOMPARE(BackColorOf(Control(props, "txtFore")), 65280);
        // The sample label lblSet takes both stored colours, the back colour behind its digits and
        // the fore colour on them.
        QCOMPARE(BackColorOf(Control(props, "lblSet")), 255);
        QCOMPARE(ForeColorOf(Control(props, "lblSet")), 65280);
        QCOMPARE(Control(props, "lblSet")->font().family(), QStringLiteral("Arial"));
        QVERIFY(props->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Loading wrote nothing back but what the controls show.
        QCOMPARE(env.state.settings.AutoSyncHrs, 12);
        QCOMPARE(env.state.settings.SyncSite, QStringLiteral("ntp.example.net"));
        QCOMPARE(env.state.settings.Zone, 3);
        QCOMPARE(env.state.settings.Connection, 1);
    }

    // The connection list has two items, 0 and 1. The value 2 is the first one past its end, and
    // -1 is also the index Qt uses for no selection, so both ends are covered.
    void valueOutsideTheListSelectsNothingAndStays_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("combo");
        QTest::newRow("connection 2") << "Connection"
                                      << "2"
                                      << "cboConnection";
        QTest::newRow("connection -1") << "Connection"
                                       << "-1"
                                       << "cboConnection";
    }
    // A stored number the list cannot show must survive a visit to the dialog: nothing is
    // selected, OK does not write that empty selection back, and the value reaches the store
    // unchanged when the window closes.
    void valueOutsideTheListSelectsNothingAndStays()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, combo);
        TestEnvironment env;
        env.store.Write("General", key, stored);
        env.store.Write("General", "AutoSync", "-1");
        auto window = env.LoadMainWindow();
        frmClockProps* props = OpenProps(window.get());
        // An index of -1 means that nothing is selected. If the first item were selected instead,
        // the operator would see a connection that is not the stored one.
        QCOMPARE(Control<QComboBox>(props, combo)->currentIndex(), -1);
        Click(props, "cmdOK");
        QCOMPARE(QString::number(env.state.settings.Connection), stored);
        // Closing the main window writes the settings to the store, so the read below must come
        // after it; up to here only the copy in memory has been checked.
        window->close();
        QCOMPARE(env.store.Read("General", key, ""), stored);
    }

    // The list runs from 1 to 200, so 0 and 201 are the nearest values outside it on either side.
    void syncHoursOutsideTheListShowTheDefault_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("interval 0") << "0";
        QTest::newRow("interval 201") << "201";
    }
    void syncHoursOutsideTheListShowTheDefault()
    {
        QFETCH(QString, stored);
        TestEnvironment env;
        env.store.Write("General", "AutoSyncHrs", stored);
        env.store.Write("General", "AutoSync", "-1");
        auto window = env.LoadMainWindow();
        frmClockProps* props = OpenProps(window.get());
        // Unlike the connection box, which is left without a selection, the hours box falls back
        // to showing 24. That is display only: the value checked in the store below is still the
        // old one.
        QCOMPARE(Control<QComboBox>(props, "cboSyncHours")->currentText(), QStringLiteral("24"));
        Click(props, "cmdOK");
        window->close();
        QCOMPARE(env.store.Read("General", "AutoSyncHrs", ""), stored); // not changed: kept as the operator wrote it
    }

    // Changes the controls one after another and checks the setting right after each, with no OK
    // in between. This is the rule that makes Cancel keep these changes.
    void everyControlWritesItsSettingAtOnce()
    {
        TestEnvironment env;
        env.store.Write("General", "AutoSync", "-1");
        auto window = env.LoadMainWindow();
        frmClockProps* props = OpenProps(window.get());
        // A reference and not a copy, so that each comparison below reads the value as it is after
        // the latest change.
        SettingsValues& s = env.state.settings;

        // A check box signals only when its state changes. Going on and then off makes sure at
        // least one real change is seen whatever the box started with.
        Control<QCheckBox>(props, "Check1")->setChecked(true);
        QCOMPARE(s.Audible, true);
        Control<QCheckBox>(props, "Check1")->setChecked(false);
        QCOMPARE(s.Audible, false);
        Control<QCheckBox>(props, "chkUTCRule")->setChecked(false);
        QCOMPARE(s.UTCRule, false);
        Control<QComboBox>(props, "cboTimeZone")->setCurrentIndex(4);
        QCOMPARE(s.Zone, 4);
        // Index 47 is the item 48, as the list starts at 1.
        Control<QComboBox>(props, "cboSyncHours")->setCurrentIndex(47);
        QCOMPARE(s.AutoSyncHrs, 48);
        Control<QComboBox>(props, "cboConnection")->setCurrentIndex(1);
        QCOMPARE(s.Connection, 1);
        Control<QComboBox>(props, "cboSyncSite")->setCurrentIndex(2);
        QCOMPARE(s.SyncSite, QStringLiteral("time.google.com"));
        auto* site = Control<QComboBox>(props, "cboSyncSite");
        // Clearing the field first stores an empty site for a moment; each typed character then
        // updates the setting, so ntp.lan is complete without leaving the field.
        site->lineEdit()->clear();
        QTest::keyClicks(site->lineEdit(), "ntp.lan");
        QCOMPARE(s.SyncSite, QStringLiteral("ntp.lan"));

        // Pairs each field with a pointer to its settings member, so a field wired to the wrong
        // member fails in the loop below.
        const QList<std::pair<const char*, QString SettingsValues::*>> fields = {
            {"edtLat", &SettingsValues::LatDeg},
            {"edtLatMinutes", &SettingsValues::LatMin},
            {"edtLong", &SettingsValues::LongDeg},
            {"edtLongMinutes", &SettingsValues::LongMin}};
        for (const auto& [name, value] : fields) {
            auto* field = Control<QLineEdit>(props, name);
            // The fields store whatever is typed without a range check; ranges are judged only at
            // OK.
            field->clear();
            QTest::keyClicks(field, "45");
            QCOMPARE(s.*value, QStringLiteral("45"));
        }
        auto* interval = Control<QLineEdit>(props, "edtDefault");
        // The cursor has to stand at the first place. The mask skips the colon by itself, so the
        // four digits 0045 become 00:45, and the setting keeps the leading zeros.
        interval->setCursorPosition(0);
        QTest::keyClicks(interval, "0045");
        QCOMPARE(s.DefaultInterval, QStringLiteral("00:45"));

        Control<QCheckBox>(props, "chkDayLight")->setChecked(true);
        QCOMPARE(s.DayLight, true);
        QVERIFY(window->windowTitle().endsWith("[Daylight Time]"));
        // Zone 4, chosen above, is Eastern: daylight time puts it four hours behind UTC, so 13:05
        // gives 17:05, where standard time would give 18:05.
        QCOMPARE(ClockTexts(window.get()).at(5), QStringLiteral("17:05")); // Eastern 13:05, UTC one hour less
    }

    // Entering a coordinate field selects its content, so typing replaces the old value instead of
    // being squeezed into the full mask.
    void coordinateFieldSelectsItsTextOnFocus()
    {
        TestEnvironment env;
        env.store.Write("Sun", "LatDeg", "40");
        auto window = env.LoadMainWindow();
        window->show();
        frmClockProps* props = OpenProps(window.get());
        props->activateWindow();
        // A widget receives keyboard focus only in an active window; without this wait the focus
        // call below could come too early.
        QVERIFY(QTest::qWaitForWindowActive(props));
        auto* lat = Control<QLineEdit>(props, "edtLat");
        lat->setFocus(Qt::TabFocusReason);
        // Polls instead of comparing once, so the selection may also be made after the focus event
        // has been handled.
        QTRY_COMPARE(lat->selectedText(), QStringLiteral("40"));
    }

    // The expected text has as many digits as the field has places: two for latitude degrees and
    // for minutes, three for longitude degrees. The row 120 already fills its field and must come
    // out unchanged.
    void coordinateFieldsShowEveryDigit_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("latitude degrees") << "edtLat"
                                          << "5"
                                          << "05";
        QTest::newRow("latitude minutes") << "edtLatMinutes"
                                          << "7"
                                          << "07";
        QTest::newRow("longitude degrees") << "edtLong"
                                           << "77"
                                           << "077";
        QTest::newRow("longitude, every place typed") << "edtLong"
                                                      << "120"
                                                      << "120";
        QTest::newRow("longitude minutes") << "edtLongMinutes"
                                           << "3"
                                           << "03";
    }
    // Follows one value through typing, leaving the field and Cancel. Zeros are added to the
    // display when focus leaves, while the setting keeps the digits as typed: 77 is shown as 077
    // and stored as 77.
    void coordinateFieldsShowEveryDigit()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        TestEnvironment env;
        auto window = env.LoadMainWindow();
        window->show();
        frmClockProps* props = OpenProps(window.get());
        props->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(props));
        auto* edit = Control<QLineEdit>(props, field);
        QTest::mouseClick(edit, Qt::LeftButton);
        QTRY_VERIFY(edit->hasFocus());
        // Selecting everything and deleting empties all places of the mask, so the digits typed
        // next start at the first place whatever the click did to the cursor.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), typed); // as typed while the operator edits
        // Tab moves the focus out of the field, and that is the moment the zeros are added.
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(edit->text(), shown);
        Click(props, "cmdCancel");
        const SettingsValues& s = env.state.settings;
        // The table copies the values, so it is built after Cancel to hold the final ones. Since
        // Cancel does not undo typed coordinates, it also shows that the padding did not reach the
        // setting.
        const QHash<QString, QString> values{
            {"edtLat", s.LatDeg}, {"edtLatMinutes", s.LatMin}, {"edtLong", s.LongDeg}, {"edtLongMinutes", s.LongMin}};
        QCOMPARE(values.value(field), typed); // the value is what was typed
    }

    // Cancel closes the dialog but does not bring back the earlier zone, because the zone was
    // written when it was picked. It also unloads the dialog, so the next opening builds a new
    // one.
    void zoneChangeThenCancelStays()
    {
        TestEnvironment env;
        auto window = env.LoadMainWindow();
        // A QPointer turns null when its object is destroyed, which is how the test sees the
        // unloading without touching a deleted dialog.
        QPointer<frmClockProps> props = OpenProps(window.get());
        Control<QComboBox>(props, "cboTimeZone")->setCurrentIndex(4);
        Cancel(props);
        QVERIFY(!props->isVisible());
        QCOMPARE(env.state.settings.Zone, 4);
        // Redraws the main window, where the name of the operator's own zone is set in bold.
        window->SetTimes();
        QVERIFY(Control<QLabel>(window.get(), "lblClock(4)")->font().bold());
        // The deletion is still pending after the click; this macro runs the event loop until it
        // has happened.
        QTRY_VERIFY(!props); // unloaded

        // The next showing loads it again, from the settings in memory.
        frmClockProps* again = OpenProps(window.get());
        QCOMPARE(Control<QComboBox>(again, "cboTimeZone")->currentIndex(), 4);
    }

    // Closing the dialog by its window frame must do the same work as the Cancel button: repair an
    // empty site and unload the dialog.
    void closeBoxIsCancel()
    {
        TestEnvironment env;
        auto window = env.LoadMainWindow();
        frmClockProps* props = OpenProps(window.get());
        // Emptying the site gives the close something to repair. Without it the expected name
        // could simply be the value from the start.
        Control<QComboBox>(props, "cboSyncSite")->setEditText(QString());
        props->close();
        // The Cancel helper clicks a button, so a dialog closed in this way has to be marked by
        // hand.
        props->setProperty("gone", true);
        QCOMPARE(env.state.settings.SyncSite, QStringLiteral("time.nist.gov"));
        QTRY_COMPARE(window->findChildren<frmClockProps*>().size(), 0);
    }

    // OK with coordinates out of range shows one box that lists every error, keeps the dialog open
    // and leaves the sunrise line as it was. The entered value stays in the settings all the same,
    // with CoordinatesValid false to tell others not to use it.
    void badCoordinatesKeepTheDialogOpen()
    {
        TestEnvironment env;
        auto window = env.LoadMainWindow();
        auto* sun = Control<QLabel>(window.get(), "lblSun");
        const QString sunLine = sun->text();
        frmClockProps* props = OpenProps(window.get());
        // Drops anything reported during loading, so the count below covers only the click on OK.
        env.messages.Clear();
        // 10 is below the lower limit of 20. The longitude is not touched and is out of range as
        // well, so the message has two lines.
        Control<QLineEdit>(props, "edtLat")->setText("10");
        Click(props, "cmdOK");

        QCOMPARE(env.messages.Shown().size(), 1);
        const MessageBoxRequest& box = env.messages.Shown().first();
        QCOMPARE(box.title, QStringLiteral("Veltrane"));
        QCOMPARE(box.buttons, MessageButtons::Ok);
        QCOMPARE(box.owner, props); // it holds the dialog alone, not the program
        QCOMPARE(box.text,
                 QStringLiteral("There is an error in the coordinates you entered: \r\r"
                                " - Latitude degrees must be between 20 and 80\r"
                                " - Longitude degrees must be between 80 and 180\r"));
        QVERIFY(props->isVisible());
        QCOMPARE(Control<QLineEdit>(props, "edtLat")->text(), QStringLiteral("10"));
        QCOMPARE(env.state.settings.LatDeg, QStringLiteral("10"));
        QVERIFY(!env.state.CoordinatesValid);
        QCOMPARE(sun->text(), sunLine);
    }

    // Stored coordinates that their fields cannot hold are named at start-up, and
    // the dialog, loaded hidden, changes them only when OK confirms what it shows.
    void outOfRangeCoordinatesStayUntilOk()
    {
        TestEnvironment env;
        // Neither degree value fits its field: 200 has one digit too many for the two places of
        // latitude, and -20 carries a sign that the mask does not take.
        WriteStored(env, {"Sun/LatDeg=200", "Sun/LatMin=10", "Sun/LongDeg=-20", "Sun/LongMin=5"});
        auto window = env.LoadMainWindow();
        QCOMPARE(env.messages.Shown().size(), 1);
        const QString notice = env.messages.Shown().first().text;
        // The start-up notice quotes the four stored values as they are and gives both reasons in
        // one line, so the operator can find the entry in the settings.
        QVERIFY2(notice.contains("[Sun] LatDeg = \"200\", LatMin = \"10\", LongDeg = \"-20\", LongMin = \"5\": "
                                 "Latitude degrees must be between 20 and 80; Longitude degrees must be between 80 "
                                 "and 180."),
                 qPrintable(notice));
        QVERIFY(!env.state.CoordinatesValid);
        const SettingsValues& s = env.state.settings;
        QCOMPARE(s.LatDeg, QStringLiteral("200"));
        QCOMPARE(s.LongDeg, QStringLiteral("-20"));

        frmClockProps* props = OpenProps(window.get());
        // What the masks leave of the stored values: 200 is cut to its first two digits, and -20
        // loses its sign and is padded to three places. The settings still hold the originals, as
        // the checks after Cancel show.
        QCOMPARE(Control<QLineEdit>(props, "edtLat")->text(), QStringLiteral("20"));
        QCOMPARE(Control<QLineEdit>(props, "edtLong")->text(), QStringLiteral("020"));
        Cancel(props);
        QCOMPARE(s.LatDeg, QStringLiteral("200"));
        QCOMPARE(s.LongDeg, QStringLiteral("-20"));
        QCOMPARE(s.LatMin, QStringLiteral("10"));

        // The cancelled dialog may still exist at this point; its mark makes OpenProps return the
        // new one.
        props = OpenProps(window.get());
        env.messages.Clear();
        Click(props, "cmdOK");
        // What the fields show is now the operator's: the longitude is still out of range.
        QCOMPARE(s.LatDeg, QStringLiteral("20"));
        QCOMPARE(s.LongDeg, QStringLiteral("020"));
        // The field shows 05 for the stored 5, and OK leaves the setting as it was: padding alone
        // does not count as a change.
        QCOMPARE(s.LongMin, QStringLiteral("5"));
        QCOMPARE(env.messages.Shown().size(), 1);
        // 20 degrees of longitude is below the limit of 80, so OK is refused even though the
        // operator has now confirmed the value.
        QVERIFY(env.messages.Shown().first().text.contains("Longitude degrees must be between 80 and 180"));
        QVERIFY(props->isVisible());
    }

    // Latitude 40 lies between 20 and 80. Latitude 0 is outside that range but stands for
    // coordinates not given, which is a state of its own and no error.
    void goodCoordinatesAreValidAtOk_data()
    {
        QTest::addColumn<QString>("lat");
        QTest::addColumn<bool>("valid");
        QTest::newRow("given") << "40" << true;
        QTest::newRow("not given") << "0" << false;
    }
    // In both rows OK closes the dialog without a message; only the row with a real latitude makes
    // the coordinates valid and gives a sunrise line. Compare latitude 10, which keeps the dialog
    // open.
    void goodCoordinatesAreValidAtOk()
    {
        QFETCH(QString, lat);
        QFETCH(bool, valid);
        TestEnvironment env;
        // The longitude and both minutes are good from the start, so the latitude alone decides
        // the result.
        WriteStored(env, {"Sun/LongDeg=100", "Sun/LongMin=0", "Sun/LatMin=0"});
        auto window = env.LoadMainWindow();
        frmClockProps* props = OpenProps(window.get());
        Control<QLineEdit>(props, "edtLat")->setText(lat);
        env.messages.Clear();
        Click(props, "cmdOK");
        QVERIFY(env.messages.Shown().isEmpty());
        QVERIFY(!props->isVisible());
        QCOMPARE(env.state.CoordinatesValid, valid);
        QCOMPARE(Control<QLabel>(window.get(), "lblSun")->text().startsWith("Sunrise: "), valid);
    }

    // The columns keep two names apart: presetFace is the face the font dialog opens on, and name
    // is the one that must be in the settings afterwards.
    void fontDialogOpensOnTheFaceShown_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("presetFace");
        QTest::addColumn<double>("size");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("name");
        // "Arial" is not installed: its metric twin draws it.
        QTest::newRow("default face, cancelled")
            << QStringList{} << false << "Liberation Sans" << 16.0 << true << "Arial";
        QTest::newRow("default face, OK without a change")
            << QStringList{} << true << "Liberation Sans" << 16.0 << true << "Arial";
        QTest::newRow("no face stored") << QStringList{"Font/Name="} << true << "Liberation Sans" << 16.0 << true
                                        << "Arial";
        QTest::newRow("an installed face, OK without a change")
            << QStringList{"Font/Name=Liberation Mono", "Font/Bold=False", "Font/Size=12"} << true << "Liberation Mono"
            << 12.0 << false << "Liberation Mono";
    }
    // The font dialog has to open on the face really drawn, and confirming it without a change
    // must not replace the stored name. Otherwise a mere look at the font on a machine without
    // Arial would store Liberation Sans for good.
    void fontDialogOpensOnTheFaceShown()
    {
        QFETCH(QStringList, stored);
        QFETCH(bool, confirmed);
        QFETCH(QString, presetFace);
        QFETCH(double, size);
        QFETCH(bool, bold);
        QFETCH(QString, name);
        TestEnvironment env;
        WriteStored(env, stored);
        auto window = env.LoadMainWindow();
        frmClockProps* props = OpenProps(window.get());
        env.dialogs.fontOkWithoutChange = confirmed;
        Click(props, "cmdFont");
        QCOMPARE(env.dialogs.fontPresets.size(), 1);
        const FontChoice& preset = env.dialogs.fontPresets.first();
        QCOMPARE(preset.name, presetFace);
        QCOMPARE(preset.size, size);
        QCOMPARE(preset.bold, bold);
        QVERIFY(!preset.italic);
        Click(props, "cmdOK");
        // In the default rows the dialog was given Liberation Sans, yet the setting is still
        // Arial.
        QCOMPARE(env.state.settings.ClockFont.Name, name);
        QCOMPARE(env.state.settings.ClockFont.Size, size);
        QCOMPARE(env.state.settings.ClockFont.Bold, bold);
        for (int zone = 0; zone < 6; ++zone) {
            const QFont font = ClockFont(window.get(), zone);
            // family() returns the name asked for and QFontInfo the face the system found for it,
            // so this pair of checks shows that the clocks ask for the stored name and are drawn
            // in its substitute.
            QCOMPARE(font.family(), name);
            QCOMPARE(QFontInfo(font).family(), presetFace);
            QCOMPARE(font.pointSizeF(), size);
            QCOMPARE(font.bold(), bold);
            QVERIFY(!font.italic());
        }
    }

    // A chosen font goes first to the sample label only. The six clocks, the seconds and the
    // settings take it at OK, unlike the controls that write their setting at once.
    void fontChosenShowsAtOkOnly()
    {
        TestEnvironment env;
        auto window = env.LoadMainWindow();
        frmClockProps* props = OpenProps(window.get());
        // The fields are face, size, bold and italic, so this answer is 20 points, not bold,
        // italic.
        env.dialogs.fontAnswers << FontChoice{QStringLiteral("Liberation Serif"), 20, false, true};
        Click(props, "cmdFont");
        QCOMPARE(Control(props, "lblSet")->font().family(), QStringLiteral("Liberation Serif"));
        QCOMPARE(ClockFont(window.get(), 0).family(), QStringLiteral("Arial")); // not yet
        QCOMPARE(env.state.settings.ClockFont.Name, QStringLiteral("Arial"));

        Click(props, "cmdOK");
        for (int zone = 0; zone < 6; ++zone) {
            const QFont font = ClockFont(window.get(), zone);
            QCOMPARE(font.family(), QStringLiteral("Liberation Serif"));
            QCOMPARE(font.pointSizeF(), 20.0);
            QVERIFY(!font.bold());
            QVERIFY(font.italic());
        }
        // The seconds take the same face but a smaller size, 18 points beside clocks of 20.
        const QFont seconds = Control(window.get(), "txtSeconds")->font();
        QCOMPARE(seconds.family(), QStringLiteral("Liberation Serif"));
        QCOMPARE(seconds.pointSizeF(), 18.0);
        QCOMPARE(env.state.settings.ClockFont.Size, 20.0);
        QVERIFY(env.state.settings.ClockFont.Italic);
    }

    // Because the font is held back until OK, Cancel really drops it, and the clocks and the
    // settings keep Arial at 16 points.
    void fontChosenThenCancelKeepsTheClocks()
    {
        TestEnvironment env;
        auto window = env.LoadMainWindow();
        frmClockProps* props = OpenProps(window.get());
        env.dialogs.fontAnswers << FontChoice{QStringLiteral("Liberation Serif"), 20, false, true};
        Click(props, "cmdFont");
        Cancel(props);
        QCOMPARE(ClockFont(window.get(), 2).family(), QStringLiteral("Arial"));
        QCOMPARE(env.state.settings.ClockFont.Name, QStringLiteral("Arial"));
        QCOMPARE(env.state.settings.ClockFont.Size, 16.0);
    }

    // Goes from the Internet clock to the computer's clock and back, checking at each stage the
    // settings, the clocks and which controls can be used. The stored offset is dropped on the way
    // and does not return.
    void switchingToTheComputersClockDropsTheOffset()
    {
        TestEnvironment env;
        WriteStored(env,
                    {"General/AutoSync=-1", "General/InetMinOffset=3", "General/AutoSyncHrs=2", "General/UTCRule=0"});
        // With the stored offset of 3 minutes, the computer's 13:05 is shown as 13:08.
        env.clock.Set(QDateTime(QDate(2026, 1, 6), QTime(13, 5, 42)));
        auto window = env.LoadMainWindow();
        // A child widget counts as visible only when its window is shown, so the checks of the
        // main window's cmdSync need this.
        window->show();
        QCOMPARE(ClockTexts(window.get()).at(1), QStringLiteral("13:08"));
        frmClockProps* props = OpenProps(window.get());
        QVERIFY(Control(window.get(), "cmdSync")->isVisible());
        QCOMPARE(Control<QLabel>(props, "lblOffset")->text(), QStringLiteral("Time Difference:  -3 minutes"));
        // The two buttons exclude each other: cmdSetInet can be used while the Internet clock is
        // on, and cmdSync while the computer's clock is.
        QVERIFY(!Control(props, "cmdSync")->isEnabled());
        QVERIFY(Control(props, "cmdSetInet")->isEnabled());

        Control<QRadioButton>(props, "optPC")->setChecked(true);
        QCOMPARE(env.state.settings.AutoSync, false);
        QCOMPARE(env.state.settings.InetMinOffset, QStringLiteral("0"));
        // 11:05 lies two hours before the clock's 13:05, and two hours is the stored sync
        // interval.
        QCOMPARE(env.state.settings.LastSync, QStringLiteral("11:05"));
        QVERIFY(!env.state.SyncOk);
        QVERIFY(!Control(window.get(), "cmdSync")->isVisible());
        QCOMPARE(ClockTexts(window.get()).at(1), QStringLiteral("13:05"));
        QVERIFY(!Control(props, "lblOffset")->isVisible());
        QVERIFY(!Control(props, "cboSyncHours")->isEnabled());
        // Only the interval is disabled. The site stays open to change, as does cmdSync, which
        // asks for a sync attempt.
        QVERIFY(Control(props, "cboSyncSite")->isEnabled());
        QVERIFY(Control(props, "cmdSync")->isEnabled());
        QVERIFY(!Control(props, "cmdSetInet")->isEnabled());

        // Created only now, so it counts the signal from switching back and nothing sent earlier.
        QSignalSpy schedule(window.get(), &frmMain::CheckSyncRequested);
        Control<QRadioButton>(props, "optInternet")->setChecked(true);
        QCOMPARE(env.state.settings.AutoSync, true);
        QCOMPARE(schedule.count(), 1);
        QCOMPARE(schedule.first().first().toInt(), 0);
        QVERIFY(Control(window.get(), "cmdSync")->isVisible());
        QVERIFY(Control(props, "cboSyncHours")->isEnabled());
        // The offset was set to 0 on the way, and zero is written without a minus sign although
        // the label negates it.
        QCOMPARE(Control<QLabel>(props, "lblOffset")->text(), QStringLiteral("Time Difference:  0 minutes"));
    }

    // One row for each sign, so a label that only put a minus in front of the number would fail on
    // -2.
    void timeDifferenceShowsTheOffsetNegated_data()
    {
        QTest::addColumn<QString>("offset");
        QTest::addColumn<QString>("text");
        QTest::newRow("three ahead") << "3"
                                     << "Time Difference:  -3 minutes";
        QTest::newRow("two behind") << "-2"
                                    << "Time Difference:  2 minutes";
    }
    // The stored offset is what is added to the computer's time, and the label gives it from the
    // other side: with an offset of 3 the computer is 3 minutes behind, shown as -3.
    void timeDifferenceShowsTheOffsetNegated()
    {
        QFETCH(QString, offset);
        QFETCH(QString, text);
        TestEnvironment env;
        WriteStored(env, {"General/AutoSync=-1", "General/InetMinOffset=" + offset});
        auto window = env.LoadMainWindow();
        frmClockProps* props = OpenProps(window.get());
        QCOMPARE(Control<QLabel>(props, "lblOffset")->text(), text);
        QVERIFY(Control(props, "lblOffset")->isVisible());
    }

    // Both ways out of the dialog are covered, since both must repair an empty site.
    void emptySiteGivesTheFirstSite_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("OK") << "cmdOK";
        QTest::newRow("Cancel") << "cmdCancel";
    }
    // An emptied site is written at once like any other edit, so for a moment the settings hold no
    // site. Leaving the dialog puts the first site of the list there, not the ntp.lan stored
    // before.
    void emptySiteGivesTheFirstSite()
    {
        QFETCH(QString, button);
        TestEnvironment env;
        env.store.Write("General", "SyncSite", "ntp.lan");
        auto window = env.LoadMainWindow();
        frmClockProps* props = OpenProps(window.get());
        Control<QComboBox>(props, "cboSyncSite")->setEditText(QString());
        QCOMPARE(env.state.settings.SyncSite, QString());
        Click(props, qPrintable(button));
        QCOMPARE(env.state.settings.SyncSite, QStringLiteral("time.nist.gov"));
        QVERIFY(!props->isVisible());
    }

    // OK hides the dialog and keeps it, while Cancel unloads it. Fields changed elsewhere in the
    // meantime are therefore not all read again when it is next shown.
    void okAppliesAndHidesTheDialogWhichStaysLoaded()
    {
        TestEnvironment env;
        WriteStored(env, {"General/Audible=1", "General/LogOn=1"});
        auto window = env.LoadMainWindow();
        frmClockProps* props = OpenProps(window.get());
        Control<QCheckBox>(props, "Check1")->setChecked(false);
        Control<QCheckBox>(props, "chkUTCRule")->setChecked(false);
        Control<QRadioButton>(props, "optInternet")->setChecked(true);
        Click(props, "cmdOK");
        QVERIFY(!props->isVisible());
        // OK has carried the changes to the main window: its two option buttons are disabled, and
        // the status line names the Internet clock.
        QVERIFY(!Control(window.get(), "optNamed")->isEnabled());
        QVERIFY(!Control(window.get(), "optDefault")->isEnabled());
        QCOMPARE(Control(window.get(), "stsBar")->findChild<QLabel*>("Status")->text(),
                 QStringLiteral("0 alarms, 0 set, Logging On, Internet Clock"));

        // Shown again it is the same dialog, refreshed only by its activation.
        env.state.settings.Sound = QStringLiteral("Other.wav");
        env.state.settings.UTCRule = true;
        frmClockProps* again = OpenProps(window.get());
        // The same pointer proves that the dialog was hidden and not rebuilt.
        QCOMPARE(again, props);
        // The sound name is filled in at loading only, so it still shows the old file, while the
        // activation has read UTCRule again and ticked its box.
        QCOMPARE(Control<QLineEdit>(props, "Text1")->text(), QStringLiteral("DefaultAlarm.Wav"));
        QVERIFY(Control<QCheckBox>(props, "chkUTCRule")->isChecked());
    }

    // The sample label takes the time whenever the dialog is activated, so a dialog kept hidden
    // after OK does not come back with the time of its last use.
    void activationShowsTheClockTime()
    {
        TestEnvironment env;
        env.clock.Set(QDateTime(QDate(2026, 1, 6), QTime(9, 41, 3)));
        auto window = env.LoadMainWindow();
        frmClockProps* props = OpenProps(window.get());
        QCOMPARE(Control<QLabel>(props, "lblSet")->text(), QStringLiteral("09:41"));
        Click(props, "cmdOK");
        // The clock moves on while the dialog is hidden. The new time on the label can only come
        // from the second showing.
        env.clock.Set(QDateTime(QDate(2026, 1, 6), QTime(9, 52, 0)));
        OpenProps(window.get());
        QCOMPARE(Control<QLabel>(props, "lblSet")->text(), QStringLiteral("09:52"));
    }

    // Browses twice, first cancelled and then with a playable file. Only the second changes the
    // sound, and it changes the setting and the text field together.
    void browseChoosesTheSound()
    {
        TestEnvironment env;
        const QString bell = env.folder.filePath("bell.wav");
        WriteTestFile(bell, WaveBytes({3, 2, 96000, 32}, 9600));
        auto window = env.LoadMainWindow();
        frmClockProps* props = OpenProps(window.get());
        // Answers are used in order; nullopt stands for a cancelled file dialog.
        env.dialogs.answers << std::nullopt << bell;
        Click(props, "cmdBrowse");
        QCOMPARE(env.state.settings.Sound, QStringLiteral("DefaultAlarm.Wav"));
        Click(props, "cmdBrowse");
        // The second request still starts from DefaultAlarm.Wav, because the cancelled first one
        // changed nothing.
        QCOMPARE(
            env.dialogs.asked,
            (QStringList{"Alarm|Wave (*.Wav)|*.Wav|DefaultAlarm.Wav", "Alarm|Wave (*.Wav)|*.Wav|DefaultAlarm.Wav"}));
        QCOMPARE(env.state.settings.Sound, bell);
        QCOMPARE(Control<QLineEdit>(props, "Text1")->text(), bell);
        QVERIFY(env.messages.Shown().isEmpty());
    }

    // A file that cannot be played is refused with the reason; the default sound stays.
    void browseRefusesAnUnplayableSound_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("why");
        // The length is given because the bytes contain zeros, at which a plain C string would
        // end. The name ends in .wav, so the refusal must come from the content.
        QTest::newRow("mp3") << "song.wav" << QByteArray("ID3\x04\x00\x00\x00\x00\x00\x21", 10) << "not a wave file";
        // 1000 samples take 2000 bytes, two for each. Of the first 100 bytes of the file, 44 are
        // the wave header, which leaves 56 of sound.
        QTest::newRow("cut short") << "cut.wav" << WaveBytes({}, 1000).left(100)
                                   << "the file is cut short: 56 of its 2000 bytes of sound are there";
        // Empty contents tell the test to write no file at all.
        QTest::newRow("missing") << "gone.wav" << QByteArray() << "no such file";
    }
    void browseRefusesAnUnplayableSound()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, contents);
        QFETCH(QString, why);
        TestEnvironment env;
        const QString path = env.folder.filePath(name);
        if (!contents.isEmpty())
            WriteTestFile(path, contents);
        auto window = env.LoadMainWindow();
        frmClockProps* props = OpenProps(window.get());
        env.dialogs.answers << path;
        Click(props, "cmdBrowse");
        QCOMPARE(env.state.settings.Sound, QStringLiteral("DefaultAlarm.Wav"));
        QCOMPARE(Control<QLineEdit>(props, "Text1")->text(), QStringLiteral("DefaultAlarm.Wav"));
        QCOMPARE(env.messages.Shown().size(), 1);
        // The message joins the full path and the reason with a carriage return, the line break
        // used in the program's messages.
        QCOMPARE(env.messages.Shown().first().text, QStringLiteral("Can not play sound file: ") + path + '\r' + why);
    }

    // Ticking "Audible Alarm" with a default sound that cannot be played says why and stays off.
    void audibleNeedsAPlayableSound()
    {
        // With false the environment starts without the default sound file, so loading already
        // reports a problem and the alarm is off.
        TestEnvironment env(false);
        auto window = env.LoadMainWindow();
        QCOMPARE(env.messages.Shown().size(), 1); // the start-up notice
        QVERIFY(!env.state.settings.Audible);
        frmClockProps* props = OpenProps(window.get());
        auto* audible = Control<QCheckBox>(props, "Check1");
        QTest::mouseClick(audible, Qt::LeftButton);
        // The box goes back to unticked by itself, so what it shows and the setting stay the same.
        QVERIFY(!audible->isChecked());
        QVERIFY(!env.state.settings.Audible);
        QCOMPARE(env.messages.Shown().size(), 2);
        QCOMPARE(env.messages.Shown().last().text,
                 QStringLiteral("Can not play sound file: DefaultAlarm.Wav\rno such file"));

        // The file now exists, and the next click finds it: the sound is checked again at every
        // tick and the earlier failure is not remembered.
        WriteTestFile(env.folder.filePath("DefaultAlarm.Wav"), WaveBytes({}, 100));
        QTest::mouseClick(audible, Qt::LeftButton);
        QVERIFY(audible->isChecked());
        QVERIFY(env.state.settings.Audible);
        QCOMPARE(env.messages.Shown().size(), 2);
    }

    // Clicking a swatch asks for a colour, starting from the present one. A choice goes to the
    // setting, the swatch and the sample label at once, and to the clocks when they are next
    // drawn.
    void swatchesChooseTheColours()
    {
        TestEnvironment env;
        auto window = env.LoadMainWindow();
        window->show();
        frmClockProps* props = OpenProps(window.get());
        QWidget* back = Control(props, "txtBack");
        QWidget* fore = Control(props, "txtFore");
        QWidget* preview = Control(props, "lblSet");

        env.dialogs.colourAnswers << std::nullopt; // cancelled: the preset comes back
        QTest::mouseClick(back, Qt::LeftButton);
        // The preset is the present back colour, 1, and a cancelled dialog leaves the setting at
        // the same 1.
        QCOMPARE(env.dialogs.colourPresets, QList<int>{1});
        QCOMPARE(env.state.settings.BackColor, 1);

        // Two answers for two clicks: the first for the background, the second for the digits.
        env.dialogs.colourAnswers << 255 << 65280;
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(env.state.settings.BackColor, 255);
        QCOMPARE(BackColorOf(back), 255);
        QCOMPARE(BackColorOf(preview), 255);
        QTest::mouseClick(fore, Qt::LeftButton);
        QCOMPARE(env.dialogs.colourPresets.last(), 65535); // yellow digits by default
        // The fore colour is held as text and the back colour as a number, so the two comparisons
        // differ in type.
        QCOMPARE(env.state.settings.ForeColor, QStringLiteral("65280"));
        QCOMPARE(BackColorOf(fore), 65280);
        QCOMPARE(ForeColorOf(preview), 65280);

        window->SetTimes(); // the clocks take the colours at their next redraw
        QCOMPARE(BackColorOf(Control(window.get(), "lblClock1(0)")), 255);
        QCOMPARE(ForeColorOf(Control(window.get(), "lblClock1(0)")), 65280);
    }

    // Each button needs its own mode to be enabled: cmdSetInet works with AutoSync on and cmdSync
    // with it off.
    void syncButtonsAskForAnAttempt_data()
    {
        QTest::addColumn<QString>("autoSync");
        QTest::addColumn<QString>("button");
        QTest::newRow("Sync Now") << "-1"
                                  << "cmdSetInet";
        QTest::newRow("Set the computer's clock") << "0"
                                                  << "cmdSync";
    }
    // The button only asks the main window for an attempt through a signal, so the test needs no
    // network. The click also brings the sample time up to date.
    void syncButtonsAskForAnAttempt()
    {
        QFETCH(QString, autoSync);
        QFETCH(QString, button);
        TestEnvironment env;
        env.store.Write("General", "AutoSync", autoSync);
        env.clock.Set(QDateTime(QDate(2026, 1, 6), QTime(9, 41, 3)));
        auto window = env.LoadMainWindow();
        frmClockProps* props = OpenProps(window.get());
        QSignalSpy attempts(window.get(), &frmMain::StartSyncRequested);
        // The clock moves after the dialog is open, so 09:43 on the label must come from the click
        // and not from the activation at 09:41.
        env.clock.Set(QDateTime(QDate(2026, 1, 6), QTime(9, 43, 0)));
        Click(props, qPrintable(button));
        QCOMPARE(attempts.count(), 1);
        QCOMPARE(attempts.first().first().toBool(), false); // started by the operator
        QCOMPARE(Control<QLabel>(props, "lblSet")->text(), QStringLiteral("09:43"));
    }

    // Ticking the box creates the autostart entry at once and unticking deletes it, with no OK
    // needed for either.
    void startWithWindowsMakesAndRemovesTheEntry()
    {
        TestEnvironment env;
        const QString entry = env.startup.EntryPath(QStringLiteral("Veltrane"));
        auto window = env.LoadMainWindow();
        QVERIFY(!QFile::exists(entry)); // the setting 0 makes nothing at start
        frmClockProps* props = OpenProps(window.get());
        auto* box = Control<QCheckBox>(props, "chkWinStart");
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(env.state.settings.StartWithWindows, true);
        QVERIFY(QFile::exists(entry));
        QFile file(entry);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // The entry must start the program's file name inside the environment's folder, not the
        // path the test program itself runs from.
        const QString target = env.folder.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        // The line breaks on both sides make this match the whole line, and the quotes keep a path
        // with blanks in one piece.
        QVERIFY2(text.contains("\nExec=\"" + target + "\"\n"), qPrintable(text));

        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(env.state.settings.StartWithWindows, false);
        QVERIFY(!QFile::exists(entry));
    }

    // When a launcher is set, the entry names it instead of the program file. Exec carries the
    // path in quotes and TryExec without them.
    void aSystemInstallsEntryStartsItsLauncher()
    {
        TestEnvironment env;
        env.launcher = QStringLiteral("/usr/bin/veltrane");
        env.store.Write("General", "StartWithWindows", "1");
        auto window = env.LoadMainWindow();
        QFile file(env.startup.EntryPath(QStringLiteral("Veltrane")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY2(text.contains("\nExec=\"/usr/bin/veltrane\"\n"), qPrintable(text));
        // Removing the package removes the launcher: the session then passes the entry over.
        QVERIFY2(text.contains("\nTryExec=/usr/bin/veltrane\n"), qPrintable(text));
    }

    // The box is ticked by default; unticked, it is stored, and the next run's entries stay on the desk.
    void theJournalBoxDecidesWhetherEntriesReachTheJournal()
    {
        TestEnvironment env;
        // Logging is on and not limited to safety entries, so the start of the program produces an
        // entry that can be counted.
        env.store.Write("General", "LogOn", "1");
        env.store.Write("General", "LogSafetyOnly", "False");
        {
            // The block ends the first run: its window is destroyed before the second is loaded
            // from the same environment.
            auto window = env.LoadMainWindow();
            QCOMPARE(env.journal.entries.size(), 1);
            QVERIFY(env.journal.entries.first().contains(JournalField{"VELTRANE_CODE", "ST"}));
            frmClockProps* props = OpenProps(window.get());
            auto* box = Control<QCheckBox>(props, "chkJournal");
            QVERIFY(box->isChecked());
            QTest::mouseClick(box, Qt::LeftButton);
            QCOMPARE(env.state.settings.LogToJournal, false);
            window->close();
        }
        QCOMPARE(env.store.Read("General", "LogToJournal", ""), QStringLiteral("0"));
        env.journal.entries.clear();
        // Empties the settings in memory, so the unticked box in the second run can only come from
        // the store.
        env.state = ProgramState();
        auto again = env.LoadMainWindow();
        QVERIFY(!Control<QCheckBox>(Props(again.get()), "chkJournal")->isChecked());
        QVERIFY(env.journal.entries.isEmpty());
    }

    // The minutes before a safety alarm escalates: shown as stored, typed in, kept at exit.
    void theEscalationFieldSetsTheMinutes()
    {
        TestEnvironment env;
        env.store.Write("General", "EscalateMinutes", "0");
        {
            auto window = env.LoadMainWindow();
            frmClockProps* props = OpenProps(window.get());
            auto* field = Control<QSpinBox>(props, "spnEscalate");
            // 0 is shown as a word and not as a number, since it means that the alarm does not
            // escalate.
            QCOMPARE(field->text(), QStringLiteral("never"));
            QCOMPARE(field->accessibleName(), QStringLiteral("Overdue Safety Check after"));
            QVERIFY(field->toolTip().contains("unanswered"));
            field->setFocus();
            // Selecting all first makes the typed digits replace the word instead of being added
            // to it.
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, "12");
            // The setting follows the typing while the field still has the focus, and the arrow
            // key below raises it by one.
            QCOMPARE(env.state.settings.EscalateMinutes, 12);
            QTest::keyClick(field, Qt::Key_Up);
            QCOMPARE(env.state.settings.EscalateMinutes, 13);
            window->close();
        }
        QCOMPARE(env.store.Read("General", "EscalateMinutes", ""), QStringLiteral("13"));
    }

    // The entry is written at each start while the setting is on, so one deleted from outside is
    // back after the next start.
    void entryIsMadeAgainAtEveryStart()
    {
        TestEnvironment env;
        env.store.Write("General", "StartWithWindows", "1");
        const QString entry = env.startup.EntryPath(QStringLiteral("Veltrane"));
        auto window = env.LoadMainWindow();
        QVERIFY(QFile::exists(entry));
        QVERIFY(QFile::remove(entry)); // deleted outside the program
        // Destroys the first window before the second is loaded. A plain assignment would load the
        // new one while the old one still exists.
        window.reset();
        window = env.LoadMainWindow();
        QVERIFY(QFile::exists(entry));
    }

    // Ticking chkAutoDayLight takes the daylight state from the time zone and locks the manual
    // box; unticking unlocks it and leaves the last state in place.
    void daylightTimeAsTheComputer()
    {
        // Declared before the environment and the dates, because a QDateTime made from a date and
        // a time is read in the local zone of that moment.
        const LocalZone local("America/Chicago");
        TestEnvironment env;
        env.store.Write("General", "Zone", "3");
        // Turns off the rule that blanks the UTC clock without an Internet sync, so its time can
        // be checked here.
        env.store.Write("General", "UTCRule", "0");
        env.clock.Set(QDateTime(QDate(2026, 7, 14), QTime(9, 0)));
        auto window = env.LoadMainWindow();
        frmClockProps* props = OpenProps(window.get());
        auto* dayLight = Control<QCheckBox>(props, "chkDayLight");
        auto* follow = Control<QCheckBox>(props, "chkAutoDayLight");
        QVERIFY(!follow->isChecked());
        QVERIFY(dayLight->isEnabled());
        QVERIFY(!dayLight->isChecked());
        // Central standard time is six hours behind UTC, so 09:00 gives 15:00. With daylight time
        // the difference is five hours, and the same clock gives 14:00 further down.
        QCOMPARE(ClockTexts(window.get()).last(), QStringLiteral("15:00"));

        follow->setFocus();
        QTest::keyClick(follow, Qt::Key_Space);
        QVERIFY(follow->isChecked());
        // Chicago is in daylight time in July: everything follows at once.
        QVERIFY(dayLight->isChecked());
        QVERIFY(!dayLight->isEnabled());
        QVERIFY(env.state.settings.DayLight);
        QVERIFY(env.state.settings.AutoDayLight);
        QVERIFY(window->windowTitle().endsWith(QStringLiteral("[Daylight Time]")));
        QCOMPARE(ClockTexts(window.get()).last(), QStringLiteral("14:00"));

        QTest::keyClick(follow, Qt::Key_Space);
        QVERIFY(!env.state.settings.AutoDayLight);
        QVERIFY(dayLight->isEnabled());
        QVERIFY(dayLight->isChecked()); // kept as it was followed
    }

    // Crosses the spring change with the dialog open. One tick after it, the title, the clocks and
    // the locked box must all have moved to daylight time.
    void daylightTimeFollowsTheComputerAtTheMinute()
    {
        const LocalZone local("America/Chicago");
        TestEnvironment env;
        env.store.Write("General", "Zone", "3");
        env.store.Write("General", "UTCRule", "0");
        env.store.Write("General", "AutoDayLight", "1");
        env.store.Write("General", "DayLight", "1"); // not so before 02:00: put right at start-up
        // On this date the clocks in Chicago go from 02:00 to 03:00, and this is half a minute
        // before.
        env.clock.Set(QDateTime(QDate(2026, 3, 8), QTime(1, 59, 30)));
        auto window = env.LoadMainWindow();
        QVERIFY(window->windowTitle().endsWith(QStringLiteral("[Standard Time]")));
        QCOMPARE(ClockTexts(window.get()).at(3), QStringLiteral("01:59"));
        QCOMPARE(ClockTexts(window.get()).last(), QStringLiteral("07:59"));
        frmClockProps* props = OpenProps(window.get());
        QVERIFY(!Control<QCheckBox>(props, "chkDayLight")->isChecked());
        QVERIFY(!Control<QCheckBox>(props, "chkDayLight")->isEnabled());

        env.clock.AdvanceMs(30300); // 03:00:00.3, daylight time
        window->Tick();
        QVERIFY(window->windowTitle().endsWith(QStringLiteral("[Daylight Time]")));
        QCOMPARE(ClockTexts(window.get()).at(3), QStringLiteral("03:00"));
        // UTC moves on by one minute only, from 07:59 to 08:00, while the local clock jumps from
        // 01:59 to 03:00: the change of offset cancels the jump.
        QCOMPARE(ClockTexts(window.get()).last(), QStringLiteral("08:00"));
        QVERIFY(Control<QCheckBox>(props, "chkDayLight")->isChecked());
    }

    // A computer on Berlin's time with the Central zone: said at start-up, and
    // "As the computer" keeps Central's dates, not Berlin's two weeks later.
    void aComputerOnAnotherZonesTimeIsNamedAndTheZonesRuleFollowed()
    {
        const QString notice = QStringLiteral("The computer's clock is on Europe/Berlin time (UTC+1); Central Time is "
                                              "UTC-6 or UTC-5: the clocks would be wrong");
        // Held in an optional so that the zone can be changed during the test: emplace first
        // destroys the old LocalZone and then sets up the new one.
        std::optional<LocalZone> computer(std::in_place, "Europe/Berlin");
        TestEnvironment env;
        env.store.Write("General", "Zone", "3");
        env.store.Write("General", "AutoDayLight", "1");
        // The zone name the fake clock reports is separate from the local zone of the process, so
        // both are changed together each time.
        env.clock.zoneName = QStringLiteral("Europe/Berlin");
        env.clock.Set(QDateTime(QDate(2026, 3, 20), QTime(12, 0, 10))); // Berlin's standard time, Central's daylight
        auto window = env.LoadMainWindow();
        QCOMPARE(env.messages.Shown().size(), 1);
        QCOMPARE(env.messages.Shown().first().text, notice);
        QVERIFY(env.state.settings.DayLight);
        QVERIFY(window->windowTitle().endsWith(QStringLiteral("[Daylight Time]")));
        // Three ticks a minute apart, while the mismatch lasts, must not repeat the notice.
        for (int minute = 0; minute < 3; ++minute) {
            env.clock.AdvanceMs(60000);
            window->Tick();
        }
        QCOMPARE(env.messages.Shown().size(), 1); // said once

        // The computer is put on Chicago's time: it fits.
        const qint64 instant = env.clock.Now().toMSecsSinceEpoch();
        computer.emplace("America/Chicago");
        env.clock.zoneName = QStringLiteral("America/Chicago");
        // One minute after the saved instant. The conversion to local time happens here, so the
        // new zone must already be in place.
        env.clock.Set(QDateTime::fromMSecsSinceEpoch(instant + 60000));
        window->Tick();
        QCOMPARE(env.messages.Shown().size(), 1);
        QVERIFY(env.state.settings.DayLight);

        // Back on Berlin's time, whenever that is: said again.
        computer.emplace("Europe/Berlin");
        env.clock.zoneName = QStringLiteral("Europe/Berlin");
        env.clock.Set(QDateTime::fromMSecsSinceEpoch(instant + 120000));
        window->Tick();
        // The notice comes again because the zone fitted in between; it is given once for each
        // time the mismatch begins.
        QCOMPARE(env.messages.Shown().size(), 2);
        QCOMPARE(env.messages.Shown().last().text, notice);
    }

    // Phoenix keeps standard time all year, so following the computer clears the stored daylight
    // flag at start-up, even in July.
    void daylightTimeOfAZoneWithoutIt()
    {
        const LocalZone local("America/Phoenix");
        TestEnvironment env;
        env.store.Write("General", "AutoDayLight", "1");
        env.store.Write("General", "DayLight", "1");
        env.clock.Set(QDateTime(QDate(2026, 7, 14), QTime(9, 0)));
        auto window = env.LoadMainWindow();
        QVERIFY(!env.state.settings.DayLight);
        QVERIFY(window->windowTitle().endsWith(QStringLiteral("[Standard Time]")));
    }
};

// Supplies main, with the application object that widgets need. The moc file is included after the
// class because Q_OBJECT is used in a source file and not in a header.
QTEST_MAIN(TestFrmClockProps)
#include "test_frmclockprops.moc"
