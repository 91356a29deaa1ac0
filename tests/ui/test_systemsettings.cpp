/*
 * Runs the main window first with a system-wide settings file in place and then with none, and
 * checks what the operator can still change. In the first test a user's INI file is layered with
 * the system file, and the values are followed into the window's state, its controls and back to
 * the user's file when the session ends. XDG_CONFIG_DIRS has to be set before SystemFilePath() is
 * asked, and the store built before the window loads from it.
 */
#include "platform/settings/IniSettingsStore.h"
#include "platform/settings/LayeredSettingsStore.h"
#include "support/ScopedEnvironment.h"
#include "support/TestEnvironment.h"
#include "support/WaveFiles.h"
#include "ui/main/frmMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

namespace {

// Compared letter for letter with the tooltips. The second test only checks that tooltips differ
// from it, so if the wording changed elsewhere that test would still pass and only the first would
// fail.
const QString SetByCentre = QStringLiteral("Set by your centre");

} // namespace

// A centre's system-wide settings under XDG_CONFIG_DIRS, through the real start-up,
// the windows and the orderly end.
class TestSystemSettings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { PinLocale(); }

    void theCentresDefaultsAndLocksHoldOnTheDesk()
    {
        TestEnvironment env;
        const QString folders = env.folder.filePath("xdg");
        // Three cases in one file: keys with a value and a lock, LogSafetyOnly with a value but no
        // lock, and Font/BackColor with a lock but no value. Lock entries are written as
        // section/key.
        WriteTestFile(folders + "/Veltrane 2/Veltrane 2.ini",
                      "[General]\n"
                      "EscalateMinutes=10\n"
                      "LogOn=1\n"
                      "LogSafetyOnly=False\n"
                      "AutoSyncHrs=12\n"
                      "[Locked]\n"
                      "General/EscalateMinutes=1\n"
                      "General/LogOn=1\n"
                      "General/AutoSyncHrs=1\n"
                      "Font/BackColor=1\n");
        // The variable is a colon-separated list, so the search has to get past a folder without
        // the file to reach the second one.
        ScopedEnvironment dirs("XDG_CONFIG_DIRS", ("/nonexistent:" + folders).toUtf8());
        const QString userPath = env.folder.filePath("Veltrane 2.ini");
        // EscalateMinutes=2 clashes with the locked 10, while AutoSyncHrs is left out. The last
        // sync is one hour before the 9:00 set on the clock below, well within the 12-hour
        // interval.
        const QByteArray userFile = "[General]\nEscalateMinutes=2\nAutoSync=-1\nLastSync=1/6/2026 8:00:00 AM\n";
        WriteTestFile(userPath, userFile);
        IniSettingsStore user(userPath);
        LayeredSettingsStore store(user, LayeredSettingsStore::SystemFilePath());
        env.clock.Set(QDateTime(QDate(2026, 1, 6), QTime(9, 0)));
        auto window = std::make_unique<frmMain>(env.MakePlatform(store, env.clock), env.state);
        window->Form_Load();
        // Once stopped, the timer can't fire while the checks below wait in the event loop.
        window->findChild<QTimer*>("tmrMain")->stop();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY(env.messages.Shown().isEmpty());

        // The locked value holds over the user's; the user's file without the key takes the centre's default.
        QCOMPARE(env.state.settings.EscalateMinutes, 10);
        QCOMPARE(env.state.settings.AutoSyncHrs, 12);
        auto* chkLog = Control<QCheckBox>(window.get(), "chkLog");
        QVERIFY(chkLog->isChecked());
        QVERIFY(!chkLog->isEnabled());
        QCOMPARE(chkLog->toolTip(), SetByCentre);
        QVERIFY(Control<QRadioButton>(window.get(), "optAll")->isChecked()); // a default, not locked
        ClickPanel(window.get(), "Log");
        QVERIFY(Control<QRadioButton>(window.get(), "optAll")->isEnabled());

        ClickPanel(window.get(), "Props");
        auto* props = Control<QWidget>(window.get(), "frmClockProps");
        QTRY_VERIFY(props->isVisible());
        auto* escalate = Control<QSpinBox>(props, "spnEscalate");
        QVERIFY(!escalate->isEnabled());
        QCOMPARE(escalate->toolTip(), SetByCentre);
        QCOMPARE(escalate->value(), 10);
        // The internet clock enables its interval, but not one the centre set.
        QVERIFY(Control<QRadioButton>(props, "optInternet")->isChecked());
        QVERIFY(!Control<QComboBox>(props, "cboSyncHours")->isEnabled());
        QCOMPARE(Control<QComboBox>(props, "cboSyncHours")->toolTip(), SetByCentre);
        // The neighbouring controls stay usable: a lock covers its own key, not the whole form.
        QVERIFY(Control<QComboBox>(props, "cboSyncSite")->isEnabled());
        QVERIFY(Control<QComboBox>(props, "cboTimeZone")->isEnabled());
        // Clicked all the same: nothing changes.
        QTest::mouseClick(escalate, Qt::LeftButton);
        // An enabled spin box steps up on this key, so the 10 below shows that input is refused
        // too.
        QTest::keyClick(escalate, Qt::Key_Up);
        QCOMPARE(env.state.settings.EscalateMinutes, 10);
        auto* swatch = Control<QLineEdit>(props, "txtBack");
        QVERIFY(!swatch->isEnabled());
        QTest::mouseClick(swatch, Qt::LeftButton);
        QVERIFY(env.dialogs.colourPresets.isEmpty()); // no colour dialog opens
        QVERIFY(Control<QLineEdit>(props, "txtFore")->isEnabled());
        // Switching the clock source away and back gives the form another chance to enable the
        // interval; the lock has to hold in both states.
        QTest::mouseClick(Control<QRadioButton>(props, "optPC"), Qt::LeftButton);
        QVERIFY(!Control<QComboBox>(props, "cboSyncHours")->isEnabled());
        QTest::mouseClick(Control<QRadioButton>(props, "optInternet"), Qt::LeftButton);
        QVERIFY(!Control<QComboBox>(props, "cboSyncHours")->isEnabled());

        // The spy is connected before the session ends so that an immediate signal is counted too.
        // The file is read only after that signal.
        QSignalSpy unloaded(window.get(), &frmMain::Unloaded);
        window->EndSession();
        QTRY_COMPARE(unloaded.count(), 1);
        // Neither the locked keys nor the centre's defaults went into the user's file.
        const QByteArray written = ReadTestFile(userPath);
        // The user's own 2 survives although the program ran with 10: the lock hides the value
        // without overwriting it.
        QVERIFY2(written.startsWith("[General]\nEscalateMinutes=2\n"), written.constData());
        // The equals sign matters: "AutoSyncHrs=" does not match the user's own AutoSync entry.
        for (const char* key : {"LogOn=", "LogSafetyOnly=", "AutoSyncHrs="})
            QVERIFY2(!written.contains(key), written.constData());
        // Zone was not in the file at the start, so finding it proves that a save took place;
        // without one the checks above would pass on an untouched file.
        QVERIFY2(written.contains("Zone=1\n"), written.constData()); // the rest as ever
    }

    // A desk without a system-wide file: no control is set by the centre.
    void withoutASystemFileEveryControlIsTheOperators()
    {
        TestEnvironment env;
        // Replaces whatever the machine running the test has configured, so a real system-wide
        // file there can't affect the result.
        ScopedEnvironment dirs("XDG_CONFIG_DIRS", env.folder.filePath("none").toUtf8());
        QCOMPARE(LayeredSettingsStore::SystemFilePath(), QString());
        auto window = env.LoadMainWindow();
        ClickPanel(window.get(), "Props");
        auto* props = Control<QWidget>(window.get(), "frmClockProps");
        QTRY_VERIFY(props->isVisible());
        // The search goes through nested children as well, and a failure prints the name of the
        // control concerned.
        for (QWidget* control : props->findChildren<QWidget*>())
            QVERIFY2(control->toolTip() != SetByCentre, qPrintable(control->objectName()));
        QVERIFY(Control<QSpinBox>(props, "spnEscalate")->isEnabled());
        QVERIFY(Control<QCheckBox>(window.get(), "chkLog")->isEnabled());
    }
};

QTEST_MAIN(TestSystemSettings)
#include "test_systemsettings.moc"
