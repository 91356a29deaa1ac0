/*
 * Drives the main window through its widgets and checks the logbook panel: which panel is open,
 * which day is shown, what is read from and written to disk, and which messages appear. Each test
 * has its own TestEnvironment and puts settings, clock and files in place before LoadMainWindow,
 * because loading already reads the store, opens the day's log file and marks the calendar. It
 * then clicks panels or moves the day bar, and compares view text, files or recorded messages.
 * Long days are read in the background, so the tests that open them poll until the text arrives.
 */
#include "logbook/LogFiles.h"
#include "support/ScopedEnvironment.h"
#include "support/TestEnvironment.h"
#include "ui/logbook/LogCalendar.h"
#include "ui/logbook/LogbookPanel.h"
#include "ui/main/frmMain.h"
#include "ui/widgets/Twips.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Replaces the day's log file with these raw bytes. Call it before LoadMainWindow when the
// calendar's dots matter, since files are marked during loading. It returns void because QVERIFY
// leaves a function with a bare return; that ends this helper only, not the calling test.
void WriteLog(const TestEnvironment& env, QDate day, const QByteArray& contents)
{
    // The folder may not exist yet, as the window has not been loaded; mkpath also succeeds when
    // it is already there.
    QDir().mkpath(LogsFolder(env.folder.path()));
    QFile file(LogFilePath(env.folder.path(), day));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

// Builds one record of seven comma-separated fields ending in CRLF. The time goes in twice, as the
// second field and inside the last text, so Entry("2/4/2004", "08:00", "one") is shown as
// "08:00--Note: one (08:00)". The three values are put in by a single arg call, so a percent sign
// and digit inside text2 are not replaced in turn. Nothing is escaped: a quote in text2 reaches
// the file as it is.
QByteArray Entry(const QString& date, const QString& time, const QString& text2)
{
    return QStringLiteral("\"%1\",\"%2\",\"NT\",0,\"Note: \",\"%3\",\" (%2)\"\r\n").arg(date, time, text2).toUtf8();
}

QString ViewText(QWidget* window) { return Control<QPlainTextEdit>(window, "txtLog")->toPlainText(); }

// The main window on this day, its logbook panel open.
std::unique_ptr<frmMain> LogbookOn(TestEnvironment& env, QDate day)
{
    // Set before loading, because the window opens the file of the day the clock gives at that
    // moment.
    env.clock.Set(QDateTime(day, QTime(9, 0)));
    auto window = env.LoadMainWindow();
    window->show();
    ClickPanel(window.get(), "Log");
    return window;
}

// Call this before the window is loaded. Both values are needed for a start entry: with LogOn
// alone and LogSafetyOnly true, the "ST" record is not written, as the
// startEntryIsWrittenWhenLoggingAllows rows show.
void LoggingOn(TestEnvironment& env)
{
    env.store.Write("General", "LogOn", "1");
    env.store.Write("General", "LogSafetyOnly", "False");
}

} // namespace

// Qt Test runs the private slots as tests; a slot named with _data fills a table, and the slot it
// is named after then runs once per row. In each test the window is declared after the environment
// and so is destroyed before it, which matters because the window goes on using the environment's
// clock and folder after loading.
class TestLogbookPanel : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test. Expected texts such as "Thursday, February
    // 29, 2024" and "20,000" depend on the locale.
    void initTestCase() { PinLocale(); }

    // The heights are those of the whole window with its frame: 1660 with no panel open, to which
    // the open panel adds its own share, 1305 for the calculator, 3825 for the alarms and 3240 for
    // the logbook. An empty openPanel means that none may be left open. A click that starts with
    // "cmd" names a button; the others are keys of status bar panels.
    void panelsOpenOneAtATime_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<int>("outerTwips");
        QTest::addColumn<QString>("openPanel");
        QTest::newRow("calculator") << QStringList{"Calc"} << 2965 << "picCalc";
        QTest::newRow("alarms") << QStringList{"Alarm"} << 5485 << "picAlarm";
        QTest::newRow("logbook") << QStringList{"Log"} << 4900 << "picLog";
        QTest::newRow("calculator then alarms") << QStringList{"Calc", "Alarm"} << 5485 << "picAlarm";
        QTest::newRow("logbook twice") << QStringList{"Log", "Log"} << 1660 << "";
        QTest::newRow("calculator twice") << QStringList{"Calc", "Calc"} << 1660 << "";
        QTest::newRow("alarms twice") << QStringList{"Alarm", "Alarm"} << 1660 << "";
        QTest::newRow("alarms then logbook") << QStringList{"Alarm", "Log"} << 4900 << "picLog";
        QTest::newRow("logbook, calculator, logbook") << QStringList{"Log", "Calc", "Log"} << 4900 << "picLog";
        QTest::newRow("close button of the calculator") << QStringList{"Calc", "cmdCloseCalc"} << 1660 << "";
        QTest::newRow("close button of the alarms") << QStringList{"Alarm", "cmdCloseAlarm"} << 1660 << "";
        QTest::newRow("close button of the logbook") << QStringList{"Log", "cmdCloseLog"} << 1660 << "";
        QTest::newRow("status panel does nothing") << QStringList{"Status"} << 1660 << "";
        QTest::newRow("status panel keeps a panel open") << QStringList{"Alarm", "Status"} << 5485 << "picAlarm";
    }
    void panelsOpenOneAtATime()
    {
        QFETCH(QStringList, clicks);
        QFETCH(int, outerTwips);
        QFETCH(QString, openPanel);
        TestEnvironment env;
        auto window = env.LoadMainWindow();
        window->show();
        for (const QString& click : clicks) {
            if (click.startsWith("cmd"))
                QTest::mouseClick(Control(window.get(), click), Qt::LeftButton);
            else
                ClickPanel(window.get(), click);
        }
        // QWidget::height() leaves out the window frame, so the frame's share is taken off before
        // the conversion to pixels.
        QCOMPARE(window->height(), Px(outerTwips - FrameTwips));
        // The remembered flags and the widgets' visibility are checked separately, so one cannot
        // drift from the other unnoticed. With openPanel empty, every comparison here expects
        // false.
        QCOMPARE(env.state.panels.CalcOpen, openPanel == "picCalc");
        QCOMPARE(env.state.panels.AlarmOpen, openPanel == "picAlarm");
        QCOMPARE(env.state.panels.LogOpen, openPanel == "picLog");
        for (const char* panel : {"picCalc", "picAlarm", "picLog"})
            QCOMPARE(Control(window.get(), panel)->isVisible(), openPanel == panel);
        // The open panel sits between the clock panel and the status bar.
        QWidget* bar = Control(window.get(), "stsBar");
        // QRect::bottom() is top plus height minus one, so a bar flush with the window's lower
        // edge ends at height() - 1.
        QCOMPARE(bar->geometry().bottom(), window->height() - 1);
        if (!openPanel.isEmpty())
            QCOMPARE(Control(window.get(), openPanel)->geometry().top(), Px(885));
    }

    void panelsCarryTheirToolTips()
    {
        TestEnvironment env;
        auto window = env.LoadMainWindow();
        QWidget* bar = Control(window.get(), "stsBar");
        const QList<QPair<QString, QString>> tips = {{"Calc", "Calculate Times (Alt+C)"},
                                                     {"Alarm", "Alarm Set (Alt+A)"},
                                                     {"Props", "Set Clock Properties (Alt+P)"},
                                                     {"Log", "Logbook (Alt+L)"},
                                                     {"Exit", "Exit (Alt+X)"}};
        for (const auto& [key, tip] : tips) {
            // The clickable panels are buttons inside the status bar, found by key. findChild
            // gives null for an unknown key, so the check below must come before the pointer is
            // used.
            auto* panel = bar->findChild<QAbstractButton*>(key);
            QVERIFY(panel);
            QCOMPARE(panel->toolTip(), tip);
            QVERIFY(!panel->icon().isNull());
        }
        QCOMPARE(Control(window.get(), "cmdCloseCalc")->toolTip(), QStringLiteral("Close Window"));
        QCOMPARE(Control(window.get(), "cmdCloseAlarm")->toolTip(), QStringLiteral("Close alarms"));
        QCOMPARE(Control(window.get(), "cmdCloseLog")->toolTip(), QStringLiteral("Close log book"));
    }

    // The store holds text, and the rows use "-1" for the internet clock but "1" for logging, so
    // both spellings of "on" have to be read as true.
    void statusText_data()
    {
        QTest::addColumn<QString>("autoSync");
        QTest::addColumn<QString>("logOn");
        QTest::addColumn<bool>("storedAlarms"); // three, the first and the last set
        QTest::addColumn<QString>("text");
        QTest::newRow("defaults") << "0"
                                  << "0" << false << "0 alarms, 0 set, Logging Off, System Clock";
        QTest::newRow("internet clock, logging") << "-1"
                                                 << "1" << false << "0 alarms, 0 set, Logging On, Internet Clock";
        QTest::newRow("stored alarms") << "0"
                                       << "0" << true << "3 alarms, 2 set, Logging Off, System Clock";
    }
    void statusText()
    {
        QFETCH(QString, autoSync);
        QFETCH(QString, logOn);
        QFETCH(bool, storedAlarms);
        QFETCH(QString, text);
        TestEnvironment env;
        env.store.Write("General", "AutoSync", autoSync);
        env.store.Write("General", "LogOn", logOn);
        if (storedAlarms) {
            // Count alone decides how many alarms there are. The second alarm's AlarmSet is left
            // unwritten and must count as not set, which gives "3 alarms, 2 set".
            env.store.Write("Alarms", "Count", "3");
            env.store.Write("Alarms", "AlarmSet 1", "True");
            env.store.Write("Alarms", "AlarmSet 3", "True");
        }
        auto window = env.LoadMainWindow();
        auto* status = Control(window.get(), "stsBar")->findChild<QLabel*>("Status");
        QCOMPARE(status->text(), text);
    }

    // An empty store leaves logging off, and the two choices of what to log stay disabled until
    // the box is ticked. The tick must reach the status text at once, without a reload.
    void loggingSwitchUpdatesStatusAndChoices()
    {
        TestEnvironment env;
        auto window = env.LoadMainWindow();
        window->show();
        ClickPanel(window.get(), "Log");
        auto* status = Control(window.get(), "stsBar")->findChild<QLabel*>("Status");
        QVERIFY(!Control(window.get(), "optSafetyOnly")->isEnabled());
        QVERIFY(!Control(window.get(), "optAll")->isEnabled());
        // A check box answers clicks only on its indicator and label. The default click position
        // is the widget's centre, which can miss both on a wide box, so a point near the left edge
        // is given.
        QTest::mouseClick(Control(window.get(), "chkLog"), Qt::LeftButton, {}, QPoint(6, 11));
        QVERIFY(Control<QCheckBox>(window.get(), "chkLog")->isChecked());
        QCOMPARE(status->text(), QStringLiteral("0 alarms, 0 set, Logging On, System Clock"));
        QVERIFY(Control(window.get(), "optSafetyOnly")->isEnabled());
        QVERIFY(Control(window.get(), "optAll")->isEnabled());
    }

    // The dialog is looked up as a child of the window, so it has to be parented there. Leaving
    // through Exit must hide it too and report Unloaded exactly once.
    void propsShowsTheDialogAndExitEnds()
    {
        TestEnvironment env;
        auto window = env.LoadMainWindow();
        window->show();
        ClickPanel(window.get(), "Props");
        QWidget* props = window->findChild<QWidget*>("frmClockProps");
        QVERIFY(props && props->isVisible());
        // The spy counts only signals sent after it is built, so it has to exist before the click
        // on Exit.
        QSignalSpy unloaded(window.get(), &frmMain::Unloaded);
        ClickPanel(window.get(), "Exit");
        QCOMPARE(unloaded.count(), 1);
        QVERIFY(!props->isVisible());
    }

    // Nothing is stored, so there is no place to work out sun times for, and the label must say so
    // on its second line instead of showing times.
    void sunLineWithoutCoordinates()
    {
        TestEnvironment env;
        auto window = env.LoadMainWindow();
        ClickPanel(window.get(), "Calc");
        QCOMPARE(Control<QLabel>(window.get(), "lblSun")->text(), QStringLiteral("Sunrise/Sunset\n(no coordinates)"));
    }

    // Only the first row lets the start entry through. With LogSafetyOnly on it is held back just
    // as it is with logging off, but the day's file is still made, empty.
    void startEntryIsWrittenWhenLoggingAllows_data()
    {
        QTest::addColumn<QString>("logOn");
        QTest::addColumn<QString>("safetyOnly");
        QTest::addColumn<bool>("written");
        QTest::newRow("all events") << "1"
                                    << "False" << true;
        QTest::newRow("safety only") << "1"
                                     << "True" << false;
        QTest::newRow("off") << "0"
                             << "False" << false;
    }
    void startEntryIsWrittenWhenLoggingAllows()
    {
        QFETCH(QString, logOn);
        QFETCH(QString, safetyOnly);
        QFETCH(bool, written);
        TestEnvironment env;
        // The expected record shows how this moment is written: the seconds are dropped (14:05:02
        // becomes 14:05) and the date has no leading zeros (2/4/2004), whereas the file name pads
        // them (20040204).
        env.clock.Set(QDateTime(QDate(2004, 2, 4), QTime(14, 5, 2)));
        env.store.Write("General", "LogOn", logOn);
        env.store.Write("General", "LogSafetyOnly", safetyOnly);
        auto window = env.LoadMainWindow();
        QFile file(env.folder.filePath("Logs/20040204.log"));
        QVERIFY(file.open(QIODevice::ReadOnly)); // created either way
        QCOMPARE(file.readAll(),
                 written ? QByteArray("\"2/4/2004\",\"14:05\",\"ST\",0,\"Start program\",\"\",\"\"\r\n")
                         : QByteArray());
    }

    // When the environment names separate logbook and scratch folders, both must be used in place
    // of the program folder. Neither exists inside the fresh home, so the window has to create
    // them along with their parents.
    void aSystemInstallKeepsTheLogbookAndScratchFileInTheUsersFolders()
    {
        TestEnvironment env;
        LoggingOn(env);
        // Declared before the window, so this folder is removed only after the window and the
        // files it holds open are gone.
        QTemporaryDir home;
        env.logbookFolder = home.filePath(".local/share/Veltrane 2");
        env.scratchFolder = home.filePath(".cache/Veltrane 2");
        env.clock.Set(QDateTime(QDate(2004, 2, 4), QTime(9, 0, 5)));
        auto window = env.LoadMainWindow();
        ClickPanel(window.get(), "Log");
        QCOMPARE(ViewText(window.get()), QStringLiteral("\n09:00--Start program\n"));
        QFile file(home.filePath(".local/share/Veltrane 2/Logs/20040204.log"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("\"ST\""));
        QVERIFY(QFile::exists(home.filePath(".cache/Veltrane 2/LogBook.rtf")));
        // The program folder must stay untouched, down to not even an empty Logs folder.
        QVERIFY(!QFile::exists(env.folder.filePath("Logs")));
        QVERIFY(!QFile::exists(env.folder.filePath("LogBook.rtf")));
    }

    // Start entry and later entry both appear, in the order written. Viewing today is the delicate
    // case, because the file being read is the one the writer is using.
    void todaysViewShowsEveryEntryWritten()
    {
        TestEnvironment env;
        LoggingOn(env);
        env.clock.Set(QDateTime(QDate(2004, 2, 4), QTime(9, 0, 5)));
        auto window = env.LoadMainWindow();
        // The three texts are joined without separators, so the blanks belong to the texts
        // themselves. Braces and the backslash are control characters in RTF, the format of the
        // scratch file's name, and must still reach the view unchanged.
        window->Logbook().WriteLogEntry("SA", 1, "Alarm set for ", "Unit 7 {north} C:\\gate", ", expires at 09:20");
        ClickPanel(window.get(), "Log");
        QCOMPARE(
            ViewText(window.get()),
            QStringLiteral("\n09:00--Start program\n09:00--Alarm set for Unit 7 {north} C:\\gate, expires at 09:20\n"));
        QVERIFY(Control(window.get(), "cmdPrint")->isEnabled());
        QVERIFY(QFile::exists(env.folder.filePath("LogBook.rtf")));
        // The writer has today's file again after the refresh.
        window->Logbook().WriteLogEntry("NT", 0, "a", "after the refresh", "");
        QFile file(env.folder.filePath("Logs/20040204.log"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().endsWith("\"after the refresh\",\"\"\r\n"));
        QVERIFY(env.messages.Shown().isEmpty());
    }

    // The file a link points to must keep its contents when the logbook is shown. Opening the
    // scratch file's name for writing would follow the link and overwrite the target, so the link
    // itself has to go and a plain file take its place.
    void aLinkAtTheScratchFileIsReplaced()
    {
        TestEnvironment env;
        env.clock.Set(QDateTime(QDate(2004, 2, 10), QTime(9, 0)));
        // Logging is off in an empty store, so no start entry joins this one and the view holds
        // exactly one line.
        WriteLog(env, QDate(2004, 2, 10), Entry("2/10/2004", "08:00", "shown"));
        const QString target = env.folder.filePath("elsewhere.txt");
        QFile other(target);
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("someone else's");
        // Closing flushes the text to disk before the window loads, and lets the same object be
        // opened again below to read what is there then.
        other.close();
        QVERIFY(QFile::link(target, env.folder.filePath("LogBook.rtf")));
        auto window = env.LoadMainWindow();
        ClickPanel(window.get(), "Log");
        QVERIFY(env.messages.Shown().isEmpty());
        QCOMPARE(ViewText(window.get()), QStringLiteral("\n08:00--Note: shown (08:00)\n"));
        QVERIFY(!QFileInfo(env.folder.filePath("LogBook.rtf")).isSymbolicLink());
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.readAll(), QByteArray("someone else's"));
    }

    // A missing file is different from an empty one: the view carries a notice, printing is
    // disabled and no scratch file is made.
    void dayWithoutFile()
    {
        TestEnvironment env;
        env.clock.Set(QDateTime(QDate(2004, 2, 4), QTime(9, 0)));
        auto window = env.LoadMainWindow();
        // Removed only after loading, because loading creates the day's file even with logging off
        // and would put it back.
        QFile::remove(env.folder.filePath("Logs/20040204.log"));
        QFile::remove(env.folder.filePath("LogBook.rtf"));
        ClickPanel(window.get(), "Log");
        QCOMPARE(ViewText(window.get()), QStringLiteral("Log not available for this date"));
        QVERIFY(!Control(window.get(), "cmdPrint")->isEnabled());
        QVERIFY(!QFile::exists(env.folder.filePath("LogBook.rtf")));
    }

    // An empty file still counts as an available logbook: its day has a dot and can be printed,
    // though the view is blank. Compare dayWithoutFile, where there is no file at all.
    void emptyFileGivesEmptyViewAndADot()
    {
        TestEnvironment env;
        env.clock.Set(QDateTime(QDate(2004, 2, 4), QTime(9, 0)));
        WriteLog(env, QDate(2004, 2, 3), "");
        auto window = env.LoadMainWindow();
        QVERIFY(Control<DotCalendar>(window.get(), "calDateMonth")->IsMarked(QDate(2004, 2, 3)));
        ClickPanel(window.get(), "Log");
        // The bar's value is a number of days counted from the day shown, not a position. Here -1
        // goes from February 4 to February 3, after which the bar returns to 0.
        Control<QScrollBar>(window.get(), "hscDate")->setValue(-1);
        QCOMPARE(ViewText(window.get()).trimmed(), QString());
        QVERIFY(Control(window.get(), "cmdPrint")->isEnabled());
    }

    // Dots have two sources. Loading marks days from the names of the files, and reading a file
    // adds the days of the entries found inside it.
    void redDotsForFilesAndEntries()
    {
        TestEnvironment env;
        env.clock.Set(QDateTime(QDate(2004, 2, 10), QTime(9, 0)));
        // The second entry belongs to February 2 but sits in the file of February 1. It earns its
        // own day a dot once read, yet is not shown among the entries of the 1st.
        WriteLog(env, QDate(2004, 2, 1),
                 Entry("2/1/2004", "23:59", "one") + Entry("2/2/2004", "00:01", "after midnight"));
        QDir().mkpath(LogsFolder(env.folder.path()));
        // A name that is no date must be passed over without a message. The temporary QFile closes
        // at the end of the statement and leaves an empty file behind.
        QFile(env.folder.filePath("Logs/notes.log")).open(QIODevice::WriteOnly);
        auto window = env.LoadMainWindow();
        auto* calendar = Control<DotCalendar>(window.get(), "calDateMonth");
        QVERIFY(calendar->IsMarked(QDate(2004, 2, 1)));
        QVERIFY(!calendar->IsMarked(QDate(2004, 2, 2))); // not until an entry of that day is read
        window->show();
        ClickPanel(window.get(), "Log");
        // Nine days back from February 10 is February 1.
        Control<QScrollBar>(window.get(), "hscDate")->setValue(-9);
        QCOMPARE(ViewText(window.get()), QStringLiteral("\n23:59--Note: one (23:59)\n"));
        QVERIFY(calendar->IsMarked(QDate(2004, 2, 2)));
        QVERIFY(env.messages.Shown().isEmpty());
    }

    // A name that fits is not enough: what lies under it must be a file. Opening a pipe to read
    // normally blocks until something opens it to write, which would freeze the window, so it has
    // to be refused with a message.
    void aDayThatIsAPipeIsReportedAndHasNoDot()
    {
        TestEnvironment env;
        env.clock.Set(QDateTime(QDate(2004, 2, 4), QTime(9, 0)));
        QDir().mkpath(LogsFolder(env.folder.path()));
        const QString pipe = LogFilePath(env.folder.path(), QDate(2004, 2, 3));
        // mkfifo wants the path in the file system's own encoding, which encodeName gives; its
        // temporary array lives until the call has returned.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        auto window = env.LoadMainWindow();
        QVERIFY(!Control<DotCalendar>(window.get(), "calDateMonth")->IsMarked(QDate(2004, 2, 3)));
        ClickPanel(window.get(), "Log");
        // Forgets what loading and opening the panel may have reported, so the count below covers
        // only the step onto the pipe.
        env.messages.Clear();
        Control<QScrollBar>(window.get(), "hscDate")->setValue(-1); // would wait for a writer for good
        // The order matters: first the open fails and names the pipe, then the refresh, left
        // without an open file, fails with its own message.
        QCOMPARE(env.messages.Shown().size(), 2);
        QCOMPARE(env.messages.Shown().at(0).text,
                 QStringLiteral("Error opening logbook 20040203.log\r\r6 - No such device or address: it is a named "
                                "pipe, not a file\r") +
                     pipe);
        QVERIFY(env.messages.Shown().at(1).text.startsWith("Error refreshing logbook\r\r9 - Bad file descriptor\r"));
    }

    // The message must give the path of the scratch file, since that is what failed and not the
    // log. The panel click may report it only once.
    void theScratchFileIsNamedWhenItCannotBeWritten()
    {
        TestEnvironment env;
        env.clock.Set(QDateTime(QDate(2004, 2, 4), QTime(9, 0)));
        WriteLog(env, QDate(2004, 2, 4), Entry("2/4/2004", "08:00", "one"));
        // A folder under the scratch file's name makes opening it for writing fail whoever runs
        // the test, whereas withdrawn permissions would not stop root.
        QVERIFY(QDir(env.folder.path()).mkpath("LogBook.rtf"));
        auto window = env.LoadMainWindow();
        env.messages.Clear();
        ClickPanel(window.get(), "Log");
        QCOMPARE(env.messages.Shown().size(), 1);
        QCOMPARE(env.messages.Shown().first().text,
                 QStringLiteral("Error refreshing logbook\r\r21 - Is a directory\r") +
                     env.folder.filePath("LogBook.rtf"));
    }

    // The scratch file repeats the logbook's text, so it must be made with mode 0600 whatever the
    // umask would allow.
    void theScratchFileIsTheUsersAlone()
    {
        TestEnvironment env;
        env.clock.Set(QDateTime(QDate(2004, 2, 4), QTime(9, 0)));
        WriteLog(env, QDate(2004, 2, 4), Entry("2/4/2004", "08:00", "one"));
        // With umask 022 an ordinary new file gets 0644, so 0600 can come only from the program; a
        // strict umask in the caller's shell could otherwise hide a difference. The umask belongs
        // to the whole process, so it is put back before the comparison, which leaves the function
        // if it fails.
        const mode_t before = ::umask(022);
        auto window = env.LoadMainWindow();
        ClickPanel(window.get(), "Log");
        ::umask(before);
        // Qt reports the owner's rights and the current user's rights as separate flags. The two
        // are the same person here, so mode 0600 sets both pairs.
        QCOMPARE(QFileInfo(env.folder.filePath("LogBook.rtf")).permissions(),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    }

    // One entry of ten megabytes must neither hang the view nor swallow its neighbours. It keeps
    // its time and its beginning, is cut below 5000 characters, and the entries before and after
    // it stay whole.
    void aLineTooLongToShowIsCut()
    {
        TestEnvironment env;
        env.clock.Set(QDateTime(QDate(2004, 2, 4), QTime(9, 0)));
        const QByteArray longText(10 * 1024 * 1024, 'y');
        WriteLog(env, QDate(2004, 2, 4),
                 Entry("2/4/2004", "08:00", "before") + Entry("2/4/2004", "08:01", QString::fromLatin1(longText)) +
                     Entry("2/4/2004", "08:02", "after"));
        auto window = env.LoadMainWindow();
        ClickPanel(window.get(), "Log");
        QTRY_VERIFY_WITH_TIMEOUT(ViewText(window.get()).contains("after"), 30000);
        // Dropping empty parts removes the view's leading and trailing line breaks, so only the
        // three entries are counted.
        const QStringList lines = ViewText(window.get()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0), QStringLiteral("08:00--Note: before (08:00)"));
        QVERIFY(lines.at(1).startsWith(QStringLiteral("08:01--Note: yyyy")));
        QVERIFY(lines.at(1).size() < 5000);
        QCOMPARE(lines.at(2), QStringLiteral("08:02--Note: after (08:02)"));
    }

    // A big file must not hold up the window: a notice stands in the view while the day is read,
    // and the text follows later. The view then keeps the last 10,000 entries and says how many it
    // left out.
    void aLargeDayIsReadOffTheBeatAndShowsItsLastEntries()
    {
        TestEnvironment env;
        env.clock.Set(QDateTime(QDate(2004, 2, 5), QTime(9, 0)));
        // An entry of the previous day opens the file. It is neither shown nor counted among the
        // entries left out, but it must still give February 3 its dot.
        QByteArray day = Entry("2/3/2004", "23:59", "the day before");
        constexpr int entries = 30000; // more than a megabyte
        // Entries are two seconds apart, so the last falls at 59,998 seconds, 16:39, and all stay
        // within the day. From number 10000 on a record takes 55 bytes, which brings the file to
        // about 1.6 million bytes.
        for (int i = 0; i < entries; ++i)
            day += Entry("2/4/2004", QTime(0, 0).addSecs(i * 2).toString("HH:mm"), QString::number(i));
        WriteLog(env, QDate(2004, 2, 4), day);
        auto window = env.LoadMainWindow();
        window->show();
        ClickPanel(window.get(), "Log");
        Control<QScrollBar>(window.get(), "hscDate")->setValue(-1);
        // Back at once, the day still being read.
        QCOMPARE(ViewText(window.get()), QStringLiteral("Reading the logbook of this day..."));
        QTRY_VERIFY_WITH_TIMEOUT(ViewText(window.get()).contains("Note: 29999"), 30000);
        const QStringList lines = ViewText(window.get()).split('\n', Qt::SkipEmptyParts);
        // One line for the notice and 10,000 for entries. Of numbers 0 to 29999 the first 20,000
        // are dropped, so the first one shown is 20000, at 40,000 seconds, which is 11:06.
        QCOMPARE(lines.size(), 10001);
        QCOMPARE(lines.first(),
                 QStringLiteral("(The 20,000 earlier entries of this day are not shown here; the "
                                "printout holds them all.)"));
        QVERIFY(lines.at(1).endsWith(QStringLiteral("Note: 20000 (11:06)")));
        QVERIFY(Control<DotCalendar>(window.get(), "calDateMonth")->IsMarked(QDate(2004, 2, 3)));
        QVERIFY(env.messages.Shown().isEmpty());
    }

    // A background read may finish after the user has moved on. Its late result must then be
    // dropped, not put over the day now shown.
    void aLargeDayLeftForAnotherIsNotShown()
    {
        TestEnvironment env;
        env.clock.Set(QDateTime(QDate(2004, 2, 5), QTime(9, 0)));
        QByteArray day;
        for (int i = 0; i < 30000; ++i)
            day += Entry("2/4/2004", "12:00", QString::number(i));
        WriteLog(env, QDate(2004, 2, 4), day);
        WriteLog(env, QDate(2004, 2, 3), Entry("2/3/2004", "08:00", "small day"));
        auto window = env.LoadMainWindow();
        window->show();
        ClickPanel(window.get(), "Log");
        auto* bar = Control<QScrollBar>(window.get(), "hscDate");
        // The first step goes to February 4 and starts the long read; the second goes on to
        // February 3. The same value can be set twice only because the bar has gone back to 0 in
        // between: setting a value it already has would do nothing.
        bar->setValue(-1);
        bar->setValue(-1); // on to the small day before the large one is read
        QCOMPARE(ViewText(window.get()), QStringLiteral("\n08:00--Note: small day (08:00)\n"));
        // The large day's reader ends and its day is never shown.
        QTRY_VERIFY(!Control<LogbookPanel>(window.get(), "picLog")->ReadingOffTheBeat());
        QCOMPARE(ViewText(window.get()), QStringLiteral("\n08:00--Note: small day (08:00)\n"));
    }

    // The step is the value given to the bar, from one day either way to -365, the lowest it
    // takes. No leap day lies between December 18, 2025 and December 18, 2026, so 365 days back is
    // the same date.
    void steppingThroughDays_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<int>("step");
        QTest::addColumn<QDate>("shown");
        QTest::addColumn<QString>("label");
        QTest::newRow("back over a leap day")
            << QDate(2024, 3, 1) << -1 << QDate(2024, 2, 29) << "Thursday, February 29, 2024";
        QTest::newRow("back in a common year")
            << QDate(2023, 3, 1) << -1 << QDate(2023, 2, 28) << "Tuesday, February 28, 2023";
        QTest::newRow("forward over the year")
            << QDate(2026, 12, 31) << 1 << QDate(2027, 1, 1) << "Friday, January 1, 2027";
        QTest::newRow("a year back at once")
            << QDate(2026, 12, 18) << -365 << QDate(2025, 12, 18) << "Thursday, December 18, 2025";
    }
    void steppingThroughDays()
    {
        QFETCH(QDate, start);
        QFETCH(int, step);
        QFETCH(QDate, shown);
        QFETCH(QString, label);
        TestEnvironment env;
        env.clock.Set(QDateTime(start, QTime(9, 0)));
        // The record's date must be in the form the files use, without leading zeros, for example
        // 2/29/2024.
        WriteLog(env, shown, Entry(QLocale().toString(shown, "M/d/yyyy"), "12:00", "that day"));
        auto window = env.LoadMainWindow();
        ClickPanel(window.get(), "Log");
        auto* bar = Control<QScrollBar>(window.get(), "hscDate");
        bar->setValue(step);
        // The bar goes back to the middle after each step, which leaves room to move in both
        // directions again.
        QCOMPARE(bar->value(), 0);
        QCOMPARE(Control<QLabel>(window.get(), "txtDate")->text(), label);
        QCOMPARE(ViewText(window.get()), QStringLiteral("\n12:00--Note: that day (12:00)\n"));

        // Reset returns to the clock's day, however far the bar has moved.
        QTest::mouseClick(Control(window.get(), "cmdReset"), Qt::LeftButton);
        QCOMPARE(Control<QLabel>(window.get(), "txtDate")->text(), QLocale().toString(start, QLocale::LongFormat));
    }

    // Arrow and page steps both move by one day. From March 1, 2024 one step back gives February
    // 29, and two page steps forward then give March 2.
    void arrowsStepOneDay()
    {
        TestEnvironment env;
        auto window = LogbookOn(env, QDate(2024, 3, 1));
        auto* bar = Control<QScrollBar>(window.get(), "hscDate");
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        QCOMPARE(Control<QLabel>(window.get(), "txtDate")->text(), QStringLiteral("Thursday, February 29, 2024"));
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(Control<QLabel>(window.get(), "txtDate")->text(), QStringLiteral("Saturday, March 2, 2024"));
        QCOMPARE(bar->value(), 0);
    }

    // A screen reader hears the day shown, not the bar's place, which is always the middle.
    void theDayBarSaysTheDayItShows()
    {
        TestEnvironment env;
        auto window = LogbookOn(env, QDate(2024, 3, 1));
        auto* bar = Control<QScrollBar>(window.get(), "hscDate");
        // Taken once, before the step, so the same object has to report the new day afterwards. Qt
        // keeps the interface in its own cache, so it is not deleted here.
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(bar);
        QCOMPARE(read->role(), QAccessible::SpinBox);
        QCOMPARE(read->text(QAccessible::Name), QStringLiteral("Friday, March 1, 2024"));
        QCOMPARE(read->textInterface()->text(0, -1), QStringLiteral("Friday, March 1, 2024"));
        bar->setFocus();
        QTest::keyClick(bar, Qt::Key_Left);
        QCOMPARE(read->text(QAccessible::Name), QStringLiteral("Thursday, February 29, 2024"));
        QCOMPARE(read->text(QAccessible::Value), QStringLiteral("Thursday, February 29, 2024"));
        // The number is 0 again right after the step, which is why name and value text have to
        // carry the date.
        QCOMPARE(read->valueInterface()->currentValue().toInt(), 0);
        QCOMPARE(read->valueInterface()->minimumValue().toInt(), -365);
    }

    // A screen reader reads a day that has a logbook as "18, logbook", as its tip shows.
    void aCalendarDayWithALogbookSaysSo()
    {
        TestEnvironment env;
        env.clock.Set(QDateTime(QDate(2004, 2, 10), QTime(9, 0)));
        WriteLog(env, QDate(2004, 2, 18), Entry("2/18/2004", "07:30", "later"));
        WriteLog(env, QDate(2004, 2, 3), Entry("2/3/2004", "07:30", "earlier"));
        auto window = env.LoadMainWindow();
        window->show();
        ClickPanel(window.get(), "Log");
        QTest::mouseClick(Control(window.get(), "cmdCalendar"), Qt::LeftButton);
        auto* month = Control<DotCalendar>(window.get(), "calDateMonth");
        // The calendar widget keeps its days in an inner table view, which Qt gives this object
        // name. The grid's children include the header cells, so "Wed" turns up in the list beside
        // the days.
        QAccessibleInterface* grid =
            QAccessible::queryAccessibleInterface(Control<QAbstractItemView>(month, "qt_calendar_calendarview"));
        QStringList days;
        for (int i = 0; i < grid->childCount(); ++i)
            days << grid->child(i)->text(QAccessible::Name);
        QVERIFY(days.contains(QStringLiteral("18, logbook")));
        QVERIFY(days.contains(QStringLiteral("3, logbook")));
        QVERIFY(days.contains(QStringLiteral("17")));
        QVERIFY(days.contains(QStringLiteral("Wed")));
        QCOMPARE(days.count(QStringLiteral("18, logbook")), 1);
        // The cell the grid tells of as it moves is the one it moves to.
        month->setFocus();
        month->setSelectedDate(QDate(2004, 2, 18));
        QAccessibleInterface* current = grid->focusChild();
        QVERIFY(current);
        QCOMPARE(current->text(QAccessible::Name), QStringLiteral("18, logbook"));
        // Index, row and column, and focus must all lead to the same interface object. If each
        // route built its own, a reader could not match the cell it is told about with the one it
        // finds in the grid.
        QCOMPARE(grid->child(grid->indexOfChild(current)), current);
        QCOMPARE(grid->tableInterface()->cellAt(current->tableCellInterface()->rowIndex(),
                                                current->tableCellInterface()->columnIndex()),
                 current);
    }

    // A held scroll bar button goes on stepping on a timer. If a step fails and raises a message,
    // the repeat must stop there, or the days would run on and each bring another message.
    void aFailureUnderAHeldArrowEndsTheStep()
    {
        TestEnvironment env;
        env.clock.Set(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
        // Both earlier days have files, so a step too many would land on a real day and show up in
        // the date label.
        WriteLog(env, QDate(2024, 2, 29), Entry("2/29/2024", "12:00", "that day"));
        WriteLog(env, QDate(2024, 2, 28), Entry("2/28/2024", "12:00", "day before"));
        QVERIFY(QDir(env.folder.path()).mkpath("LogBook.rtf")); // the scratch file cannot be written
        auto window = env.LoadMainWindow();
        window->show();
        ClickPanel(window.get(), "Log");
        auto* bar = Control<QScrollBar>(window.get(), "hscDate");
        env.messages.Clear(); // today's refreshes met the same failure
        QSignalSpy steps(bar, &QAbstractSlider::actionTriggered);
        // Pressed and not released, near the bar's left end, to keep the repeat going. The first
        // step happens within this call, so its message is already there on the next line.
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(4, bar->height() / 2));
        QCOMPARE(env.messages.Shown().size(), 1);
        QVERIFY(env.messages.Shown().first().text.startsWith("Error refreshing logbook\r\r"));
        // wait() looks only for signals sent from now on. False means that no further step came in
        // a second and a half.
        QVERIFY(!steps.wait(1500)); // longer than the bar waits before it repeats
        QCOMPARE(Control<QLabel>(window.get(), "txtDate")->text(), QStringLiteral("Thursday, February 29, 2024"));
        QCOMPARE(env.messages.Shown().size(), 1);
        QCOMPARE(bar->value(), 0);
    }

    // The button opens the calendar on the day shown and changes its own text. Choosing a day
    // closes the calendar, restores the text and shows that day's log.
    void calendarChoosesADay()
    {
        TestEnvironment env;
        env.clock.Set(QDateTime(QDate(2004, 2, 10), QTime(9, 0)));
        WriteLog(env, QDate(2004, 2, 3), Entry("2/3/2004", "07:30", "chosen"));
        auto window = env.LoadMainWindow();
        window->show();
        ClickPanel(window.get(), "Log");
        auto* button = Control<QPushButton>(window.get(), "cmdCalendar");
        QWidget* calendar = Control(window.get(), "calDate");
        QCOMPARE(button->text(), QStringLiteral("Calendar..."));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(button->text(), QStringLiteral("Close Calendar"));
        QVERIFY(calendar->isVisible());
        auto* month = Control<DotCalendar>(window.get(), "calDateMonth");
        QCOMPARE(month->selectedDate(), QDate(2004, 2, 10));
        QCOMPARE(calendar->toolTip(), QStringLiteral("Available Logs in Red"));
        QCOMPARE(Control<QLabel>(window.get(), "calDateCaption")->text(), QStringLiteral("Red Dots: available logs  "));

        // Selecting a date from code does not send clicked, which Qt sends for mouse clicks, so it
        // is sent by hand to stand for the user's click.
        month->setSelectedDate(QDate(2004, 2, 3));
        emit month->clicked(QDate(2004, 2, 3));
        QVERIFY(!calendar->isVisible());
        QCOMPARE(button->text(), QStringLiteral("Calendar..."));
        QCOMPARE(Control<QLabel>(window.get(), "txtDate")->text(), QStringLiteral("Tuesday, February 3, 2004"));
        QCOMPARE(ViewText(window.get()), QStringLiteral("\n07:30--Note: chosen (07:30)\n"));
    }

    // Bad lines cost no more than themselves: those without a readable date are skipped without a
    // message, those damaged further along show what can be read, and the good ones around them
    // stay in order.
    void damagedFileShowsEveryGoodEntry()
    {
        TestEnvironment env;
        env.clock.Set(QDateTime(QDate(2004, 2, 10), QTime(9, 0)));
        QByteArray file = Entry("2/4/2004", "08:00", "first");
        // The length is given because the bytes include zeros, and without it the array would end
        // at the first one. It adds up as 5 bytes, 6 for " junk " and 2 zeros, 13 in all.
        file += QByteArray("\x00\xff\xfe\x80\x81 junk \x00\x00", 13) + "\r\n";
        file += "\"2/4/2004\",\"08:01\",\"NT\",0,\"cut\r\n"; // shown as far as it goes
        // February 30 does not exist, so this line is dropped although its layout is sound.
        file += "\"2/30/2004\",\"08:02\",\"NT\",0,\"a\",\"bad date\",\"\"\r\n";
        // The inch mark is an undoubled quote inside a quoted field. It must stay part of the text
        // and not end the field.
        file += "\"2/4/2004\",\"08:03\",\"NT\",0,\"Note: \",\"6\" pipe\",\"\"\r\n";
        file += Entry("2/4/2004", "08:04", "last");
        WriteLog(env, QDate(2004, 2, 4), file);
        auto window = env.LoadMainWindow();
        window->show();
        ClickPanel(window.get(), "Log");
        Control<QScrollBar>(window.get(), "hscDate")->setValue(-6);
        QCOMPARE(ViewText(window.get()),
                 QStringLiteral(
                     "\n08:00--Note: first (08:00)\n08:01--cut\n08:03--Note: 6\" pipe\n08:04--Note: last (08:04)\n"));
        QVERIFY(env.messages.Shown().isEmpty());
    }

    void hugeFileIsRead()
    {
        TestEnvironment env;
        env.clock.Set(QDateTime(QDate(2004, 2, 10), QTime(9, 0)));
        // 50 MB: a few entries of the day among lines of another day and one long garbage run.
        QByteArray file = Entry("2/4/2004", "00:00", "start");
        const QByteArray other = Entry("2/5/2004", "12:00", QString(60, 'x'));
        // Room for the 40 MB of lines, the 10 MB run and the few entries, so the array does not
        // have to be copied as it grows.
        file.reserve(52 * 1024 * 1024);
        while (file.size() < 40 * 1024 * 1024)
            file += other;
        // Ten megabytes without a line break, so the reader must not rely on lines being short.
        file += QByteArray(10 * 1024 * 1024, '\x9f');
        // The line break ends the garbage run; without it the last entry would be part of that run
        // and not a line of its own.
        file += "\r\n" + Entry("2/4/2004", "23:59", "end");
        WriteLog(env, QDate(2004, 2, 4), file);
        auto window = env.LoadMainWindow();
        ClickPanel(window.get(), "Log");
        Control<QScrollBar>(window.get(), "hscDate")->setValue(-6);
        QTRY_COMPARE_WITH_TIMEOUT(ViewText(window.get()),
                                  QStringLiteral("\n00:00--Note: start (00:00)\n23:59--Note: end (23:59)\n"), 30000);
        // February 5 has no file of its own before its date. Its dot comes from the entries read
        // in the file of the 4th.
        QVERIFY(Control<DotCalendar>(window.get(), "calDateMonth")->IsMarked(QDate(2004, 2, 5)));
    }

    // The clock passes midnight by half a second between two ticks. From then on entries must go
    // to the new day's file and leave the old one alone.
    void dayChangeSwitchesFiles()
    {
        TestEnvironment env;
        LoggingOn(env);
        env.clock.Set(QDateTime(QDate(2004, 2, 4), QTime(23, 59, 59, 800)));
        auto window = env.LoadMainWindow();
        env.clock.Set(QDateTime(QDate(2004, 2, 5), QTime(0, 0, 0, 300)));
        window->Tick();
        window->Logbook().WriteLogEntry("NT", 0, "a", "new day", "");
        QFile file(env.folder.filePath("Logs/20040205.log"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The whole file is compared, so the new day must begin with this entry alone: a change of
        // day writes no second start entry.
        QCOMPARE(file.readAll(), QByteArray("\"2/5/2004\",\"00:00\",\"NT\",0,\"a\",\"new day\",\"\"\r\n"));
        QFile old(env.folder.filePath("Logs/20040204.log"));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QVERIFY(!old.readAll().contains("new day"));
    }

    // A Logs folder with mode 0777 is not used. The user is told once, with folder, owner and
    // mode, and both writing and reading move to the user's data folder.
    void aLogbookOthersMayWriteIsKeptInTheUsersOwnFolder()
    {
        TestEnvironment env;
        LoggingOn(env);
        const QString shared = env.folder.filePath("Logs");
        QVERIFY(QDir().mkpath(shared));
        // Set separately, because the mode of a newly made folder is narrowed by the umask.
        QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
        QTemporaryDir data;
        // XDG_DATA_HOME names the user's data folder. It has to be set before the window loads,
        // since the other place for the logbook is chosen then, and it keeps the test out of the
        // real home.
        const ScopedEnvironment dataHome("XDG_DATA_HOME", QFile::encodeName(data.path()));
        env.clock.Set(QDateTime(QDate(2004, 2, 4), QTime(9, 0, 5)));
        auto window = env.LoadMainWindow();
        QCOMPARE(env.messages.Shown().size(), 1);
        // The test made the folder itself, so its owner is the effective user of this process.
        QCOMPARE(env.messages.Shown().first().text,
                 QStringLiteral("Notice - The logbook is not kept in %1: it can be written by other users (owner %2, "
                                "mode 0777), so others could change the record.\rThe logbook is kept in %3 instead.")
                     .arg(shared, UserName(::geteuid()), data.filePath("Veltrane 2/Logs")));
        // The view reads where the writer writes.
        ClickPanel(window.get(), "Log");
        QCOMPARE(ViewText(window.get()), QStringLiteral("\n09:00--Start program\n"));
        QVERIFY(QFile::exists(data.filePath("Veltrane 2/Logs/20040204.log")));
        // Not even an empty file may have been left in the shared folder.
        QVERIFY(QDir(shared).isEmpty());
    }

    // A plain file named Logs makes it impossible to create the folder. Loading must report that
    // and still give a working window.
    void unusableLogsFolderLeavesTheClockRunning()
    {
        TestEnvironment env;
        LoggingOn(env);
        QFile blocker(env.folder.filePath("Logs"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        env.clock.Set(QDateTime(QDate(2004, 2, 4), QTime(9, 0, 59, 800)));
        auto window = env.LoadMainWindow();
        QVERIFY(!env.messages.Shown().isEmpty());
        QVERIFY(env.messages.Shown().first().text.startsWith("Error opening today's logbook\r\r"));
        // Half a second on, the minute changes from 09:00 to 09:01. The label follows only if the
        // tick still runs through after the logbook's failure.
        env.clock.Set(QDateTime(QDate(2004, 2, 4), QTime(9, 1, 0, 300)));
        window->Tick();
        QCOMPARE(Control<QLabel>(window.get(), "lblClock1(1)")->text(), QStringLiteral("09:01"));
    }
};

// Supplies main() with the application object that widgets need. The moc file below has to be
// included here because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestLogbookPanel)
#include "test_logbookpanel.moc"
