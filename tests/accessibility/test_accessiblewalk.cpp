/*
 * Opens a window or common dialog of the program for each table row and lets a separate Python
 * process read it over the accessibility bus; the row passes when that process exits with 0.
 * OpenWindows brings the program to the state a row names, and Walk runs the reader while this
 * process keeps its event loop going to answer it. For a common dialog the walk is queued first
 * and runs while the dialog is open, after which WalkDialog rejects it. The row's name steers the
 * whole path, so a new row needs a matching branch in OpenWindows or WalkDialog.
 */
#include "logbook/LogFiles.h"
#include "platform/dialogs/NoticeWindow.h"
#include "platform/dialogs/QtDialogs.h"
#include "support/TestEnvironment.h"
#include "ui/alarms/frmAlarm.h"
#include "ui/logbook/frmPrinterSetup.h"
#include "ui/logbook/frmPrinting.h"
#include "ui/main/frmMain.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// A window of each kind the operator meets, open as the operator opens it.
std::unique_ptr<QWidget> OpenWindows(TestEnvironment& env, const QString& which, std::unique_ptr<frmMain>& main)
{
    // This case and the notices return before the main window is loaded, so main stays null for
    // them.
    if (which == "printer setup") {
        env.recordingPrinter.printers = {{"Office", "Office laser", "Front desk"}};
        auto dialog = std::make_unique<frmPrinterSetup>(env.recordingPrinter.Printers(), QString());
        dialog->show();
        return dialog;
    }
    if (which == "notices") {
        auto notices = std::make_unique<NoticeWindow>(env.clock);
        // Two notices, because the row expects the count in the window's name and the text of the
        // later one as its description.
        notices->Add({ProgramTitle(), QStringLiteral("Error saving the settings")});
        notices->Add({ProgramTitle(), QStringLiteral("Error writing to the logbook")});
        return notices;
    }
    // The check-in row names Unit 7, and the alarms row reads its 00:15. Depot is due at 14:06, 50
    // seconds after the clock set below, for the ringing row.
    Store(env, {{"Unit 7", "14:20", 1, 1, true, "00:15"}, {"Depot", "14:06"}});
    env.store.Write("General", "LogOn", "1");
    env.store.Write("General", "AutoSync", "-1"); // the Clock Sync button shows
    WriteStored(env, {"Sun/LatDeg=45", "Sun/LatMin=30", "Sun/LongDeg=122", "Sun/LongMin=40"});
    // Set before the main window loads: the rows expect an ETD of 14:05 and Wednesday, February 4,
    // 2026 from this moment.
    env.clock.Set(QDateTime(QDate(2026, 2, 4), QTime(14, 5, 10)));
    if (which == "calendar") { // a day with a logbook
        QDir().mkpath(LogsFolder(env.folder.path()));
        // Only the 18th gets a logbook, so the calendar row can expect "18, logbook" beside a
        // plain "17". The file is closed when day leaves this block, before the main window is
        // loaded.
        QFile day(LogFilePath(env.folder.path(), QDate(2026, 2, 18)));
        if (!day.open(QIODevice::WriteOnly) ||
            day.write("\"2/18/2026\",\"07:30\",\"NT\",0,\"Note: \",\"gate\",\"\"\r\n") < 0)
            qFatal("cannot write the day's logbook");
    }
    main = env.LoadMainWindow();
    main->show();
    const QMap<QString, QString> panelOf = {{"calculator", "Calc"}, {"tables", "Calc"},    {"alarms", "Alarm"},
                                            {"note", "Alarm"},      {"check-in", "Alarm"}, {"table view", "Calc"},
                                            {"logbook", "Log"},     {"calendar", "Log"},   {"properties", "Props"}};
    if (panelOf.contains(which))
        ClickPanel(main.get(), panelOf[which]);
    // The table view row needs the tables open first and then goes on to cmdCalculate below.
    if (which == "tables" || which == "table view")
        Click(main.get(), "cmdTables");
    if (which == "table view")
        Click(main.get(), "cmdCalculate");
    else if (which == "note")
        Click(main.get(), "cmdNote");
    else if (which == "sync")
        Click(main.get(), "cmdSync"); // the server does not answer: the attempt's window stays
    else if (which == "sync warning") {
        // Must be in place before the click, which starts the attempt that is to fail.
        env.timeClient.startError = QStringLiteral("Host not found");
        Click(main.get(), "cmdSync");
    } else if (which == "calendar")
        Click(main.get(), "cmdCalendar");
    else if (which == "check-in")
        Click(main.get(), "cmdCheckIn");
    else if (which == "ringing") {
        // Moving the clock and calling Tick by hand reaches Depot's minute without waiting for it.
        env.clock.Set(QDateTime(QDate(2026, 2, 4), QTime(14, 6, 0, 300)));
        main->Tick();
    } else if (which == "printing") {
        auto printing = std::make_unique<frmPrinting>(QStringLiteral("Printing the logbook of today"), main.get());
        printing->show();
        return printing;
    }
    // Null tells the caller that there is no second window to hold; what is to be read came up
    // through main.
    return nullptr;
}

// Reads the windows over the accessibility bus; false with the walker's report when it found a fault.
bool Walk(const QStringList& read, QString& report)
{
    // The walker asks this process, so the event loop must keep answering.
    QProcess walker;
    // Merged so that a Python traceback, which goes to stderr, also ends up in the report.
    walker.setProcessChannelMode(QProcess::MergedChannels);
    // The spy's wait() runs an event loop. QProcess::waitForFinished would block this thread, and
    // the walker's questions would go unanswered.
    QSignalSpy finished(&walker, &QProcess::finished);
    walker.start(
        QStringLiteral("/usr/bin/python3"),
        QStringList{QStringLiteral(ACCESSIBILITY_WALKER), QString::number(QCoreApplication::applicationPid())} + read);
    const bool ended = finished.wait(60000);
    report = QString::fromUtf8(walker.readAll());
    // A timeout, a crash and a non-zero exit code each count as a fault. After a timeout the
    // report holds what was printed so far, and the QProcess destructor kills the walker.
    return ended && walker.exitStatus() == QProcess::NormalExit && walker.exitCode() == 0;
}

// One of the common dialogs, walked while it is open, as the operator opens it from the program.
bool WalkDialog(const QString& which, const QStringList& read, QString& report)
{
    bool walked = false;
    // A zero timer fires only when an event loop runs, here while the dialog call below waits for
    // its answer. If the walk never runs, walked stays false and the row fails.
    QTimer::singleShot(0, [&] {
        walked = Walk(read, report);
        // Rejecting the open dialog lets the waiting call below return; otherwise the test would
        // hang there.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
                dialog->reject();
    });
    QtDialogs dialogs;
    const QTemporaryDir folder; // nothing in it that other tests make and take away while it is read
    if (which == "font dialog")
        dialogs.ChooseFont({QStringLiteral("DejaVu Sans"), 16, true, false});
    else if (which == "colour dialog")
        dialogs.ChooseColour(65535);
    else
        dialogs.SaveFile(QStringLiteral("Print to File"), QStringLiteral("PDF (*.pdf)|*.pdf"),
                         folder.filePath(QStringLiteral("table.pdf")));
    return walked;
}

} // namespace

// The program's windows read by a real screen reader's library over the
// accessibility bus: every control that takes the focus says what it is, and
// what the window shows reads as it shows.
class TestAccessibleWalk : public QObject {
    Q_OBJECT
private slots:
    // The expected texts hold a written-out date and English names, so the locale is fixed before
    // a window is made.
    void initTestCase() { PinLocale(); }

    void everyControlHasANameOfItsOwn_data()
    {
        QTest::addColumn<QString>("which");
        // What walk.py is to read besides the names (see there).
        QTest::addColumn<QStringList>("read");
        QTest::newRow("main") << "main" << QStringList();
        // Elapsed time runs from 14:05 to midnight, which is 09:55; the converted zone is eight
        // hours ahead, so 14:05 becomes 22:05.
        QTest::newRow("calculator") << "calculator"
                                    << QStringList{"text:ETD local time=14:05", "text:ETA local time=00:00",
                                                   "text:Elapsed time=09:55", "text:ETD in the converted zone=22:05"};
        QTest::newRow("alarms") << "alarms" << QStringList{"text:Alarm time=00:15"};
        const QString shownDay = QStringLiteral("Wednesday, February 4, 2026");
        QTest::newRow("logbook") << "logbook"
                                 << QStringList{"role:" + shownDay + "=spin button",
                                                "text:" + shownDay + "=" + shownDay};
        QTest::newRow("calendar") << "calendar" << QStringList{"named:18, logbook", "named:17"};
        QTest::newRow("properties") << "properties"
                                    << QStringList{"text:Default Safety Check Interval=00:15",
                                                   "text:Background Color=close to black (red 1, green 0, blue 0)",
                                                   "text:Font Color=yellow (red 255, green 255, blue 0)"};
        QTest::newRow("tables") << "tables" << QStringList();
        QTest::newRow("table view") << "table view" << QStringList();
        QTest::newRow("note") << "note" << QStringList();
        QTest::newRow("printer setup") << "printer setup" << QStringList();
        QTest::newRow("ringing") << "ringing"
                                 << QStringList{"role:Expired Alarm: Depot=alert",
                                                "description:Expired Alarm: Depot=Expired on 14:06"};
        QTest::newRow("check-in") << "check-in" << QStringList{"role:Safety Check In: Unit 7=alert"};
        // This is the text of an attempt still under way, so the row depends on the server staying
        // silent.
        QTest::newRow("sync") << "sync"
                              << QStringList{"role:Clock Sync=alert",
                                             "description:Clock Sync=Veltrane - now synchronizing clock with: "
                                             "time.nist.gov. Connecting ..."};
        QTest::newRow("sync warning") << "sync warning" << QStringList{"role:Warning - Unable to Synchronize=alert"};
        QTest::newRow("font dialog") << "font dialog"
                                     << QStringList{"text:Font=DejaVu Sans", "text:Size=16", "named:Font list"};
        QTest::newRow("colour dialog") << "colour dialog" << QStringList{"named:Chosen color", "text:Red:=255"};
        QTest::newRow("print to file") << "print to file" << QStringList{"text:File name:=table.pdf"};
        QTest::newRow("notices") << "notices"
                                 << QStringList{"role:Veltrane - 2 notices=alert",
                                                "description:Veltrane - 2 notices=Error writing to the logbook"};
        QTest::newRow("printing") << "printing" << QStringList();
    }

    void everyControlHasANameOfItsOwn()
    {
        QFETCH(QString, which);
        QFETCH(QStringList, read);
        TestEnvironment env;
        std::unique_ptr<frmMain> main;
        // main is declared before dialog, so dialog is destroyed first; the printing window was
        // given a pointer to main and must not outlive it.
        const std::unique_ptr<QWidget> dialog = OpenWindows(env, which, main);
        // Keeps events running until an alarm window exists, so that the walk does not start with
        // the main window alone.
        if (which == "ringing" || which == "check-in")
            QTRY_VERIFY(!main->findChildren<frmAlarm*>().isEmpty());

        QString report;
        const bool named =
            which.endsWith("dialog") || which == "print to file" ? WalkDialog(which, read, report) : Walk(read, report);
        qInfo().noquote() << report;
        QVERIFY2(named, qPrintable(report));
    }
};

QTEST_MAIN(TestAccessibleWalk)
#include "test_accessiblewalk.moc"
