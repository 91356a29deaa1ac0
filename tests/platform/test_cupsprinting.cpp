/*
 * Prints the logbook through a running CUPS server and checks the resulting PDF. The server is
 * started once, before the tests, and its socket is put into CUPS_SERVER, which must happen before
 * this process first asks for printers; if the system does not allow such a server, the whole
 * class is skipped. A print job goes from the logbook panel through QtPrinter and a queue to the
 * PDF driver, whose output folder is then read. The tests share the server and its queues, so a
 * test that changes a queue has to change it back.
 */
#include "logbook/LogFiles.h"
#include "platform/print/QtPrinter.h"
#include "support/ChildProcesses.h"
#include "support/PrintTesting.h"
#include "support/TestEnvironment.h"
#include "ui/logbook/LogbookPanel.h"
#include "ui/main/frmMain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// The first queue is the server's default. The printing tests choose the second one, so a job that
// ignored the choice would not turn up among the second queue's completed jobs.
const QString FirstQueue = QStringLiteral("Veltrane-PDF");
const QString SecondQueue = QStringLiteral("Veltrane-PDF-2");
// The driver reads its settings from here. Start mounts the test's own file over this path, and a
// file can only be bind-mounted onto one that exists, so a missing file is reported early.
const QString PdfDriverConfig = QStringLiteral("/etc/cups/cups-pdf.conf");

// True only if the whole text was accepted. The comparison is in UTF-8 bytes because that is what
// write returns, and it can differ from the number of characters.
bool WriteFile(const QString& path, const QString& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) == text.toUtf8().size();
}

// A print server of the test's own: cupsd on a socket in a temporary folder, with two queues
// whose PDF driver writes into that folder. The driver reads its settings from one fixed path,
// so the server runs in a mount namespace of its own in which the test's settings lie there;
// the machine's own stay untouched.
class CupsServer {
public:
    // Empty when this process may make a private mount namespace; otherwise why not. A chroot,
    // whose root is no mount point, and an unprivileged container do not allow one.
    static QString MountNamespaceProblem()
    {
        // Runs the harmless command true with the same unshare options that Start uses, so a
        // refusal shows up before any server is set up.
        QProcess probe;
        probe.setProcessChannelMode(QProcess::MergedChannels);
        probe.start(QStringLiteral("unshare"),
                    {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                     QStringLiteral("true")});
        // This is false when the program could not be started at all, as well as when it does not
        // end in time.
        if (!probe.waitForFinished())
            return QStringLiteral("unshare (util-linux) cannot be started");
        // The exit code means something only after a normal exit, so both are checked.
        if (probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return QString();
        return QString::fromLocal8Bit(probe.readAll()).trimmed();
    }

    // Asks the server to end, gives it ten seconds and then kills it. The final wait makes sure
    // the process is gone before the members are destroyed and its folder is removed.
    ~CupsServer()
    {
        cupsd_.terminate();
        if (!cupsd_.waitForFinished(10000))
            cupsd_.kill();
        cupsd_.waitForFinished();
    }

    // Empty when the server runs; otherwise what went wrong.
    QString Start()
    {
        const QString root = folder_.path();
        // These names are repeated in the configuration texts further down; a folder renamed here
        // must be renamed there too.
        for (const char* sub : {"conf/ppd", "spool", "cache", "state", "log", "tmp", "out", "pdf-spool"}) {
            if (!QDir().mkpath(root + u'/' + QLatin1String(sub)))
                return QStringLiteral("cannot make ") + QLatin1String(sub);
        }
        // The server hands jobs to filters running as the lp user.
        for (const char* sub : {"", "/tmp", "/out", "/pdf-spool", "/log"})
            QFile::setPermissions(root + QLatin1String(sub), QFileDevice::Permissions(0x7777));
        const QString ppd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
        if (!QFile::exists(ppd) || !QFile::exists(PdfDriverConfig))
            return QStringLiteral("printer-driver-cups-pdf is not installed");
        QString printers;
        // Builds one printers.conf section per queue. The first is opened and closed as
        // DefaultPrinter, the second as Printer, and the location is what the printer list later
        // shows as the port.
        for (const auto& [queue, location] : {std::pair{FirstQueue, QStringLiteral("Dispatch room")},
                                              std::pair{SecondQueue, QStringLiteral("Second floor")}}) {
            // cupsd looks for a queue's PPD under the name of the queue, so the same file is
            // copied twice under different names.
            if (!QFile::copy(ppd, QStringLiteral("%1/conf/ppd/%2.ppd").arg(root, queue)))
                return QStringLiteral("cannot copy the PPD");
            // The PDF driver goes by way of PostScript; the cairo renderer keeps the text readable as text.
            printers +=
                QStringLiteral("<%1 %2>\nInfo Test queue\nLocation %3\nDeviceURI cups-pdf:/\nState Idle\n"
                               "Accepting Yes\nShared No\nOption pdftops-renderer pdftocairo\n</%4>\n")
                    .arg(queue == FirstQueue ? QStringLiteral("DefaultPrinter") : QStringLiteral("Printer"), queue,
                         location, queue == FirstQueue ? QStringLiteral("DefaultPrinter") : QStringLiteral("Printer"));
        }
        // The writes are chained, so the first failure stops the rest. In the templates arg
        // replaces each occurrence of %1, which puts the folders under one root. Out and
        // AnonDirName name the same folder, so the PDF lands there whether or not the driver knows
        // the job's user.
        const bool written =
            WriteFile(root + QStringLiteral("/conf/printers.conf"), printers) &&
            WriteFile(root + QStringLiteral("/conf/cupsd.conf"),
                      QStringLiteral("Listen %1\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
                                     "<Location />\nOrder allow,deny\nAllow all\n</Location>\n")
                          .arg(Socket())) &&
            WriteFile(root + QStringLiteral("/conf/cups-files.conf"),
                      QStringLiteral("ServerRoot %1/conf\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\n"
                                     "TempDir %1/tmp\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                                     "PageLog %1/log/page_log\nFileDevice No\nUser lp\nGroup lp\nSystemGroup root\n")
                          .arg(root)) &&
            WriteFile(
                root + QStringLiteral("/cups-pdf.conf"),
                QStringLiteral("Out %1/out\nSpool %1/pdf-spool\nAnonDirName %1/out\nLog %1/log\nGrp root\n").arg(root));
        if (!written)
            return QStringLiteral("cannot write the configuration");

        // With both channels merged, the text returned when cupsd ends early includes its error
        // output.
        cupsd_.setProcessChannelMode(QProcess::MergedChannels);
        EndWithThisTest(cupsd_);
        // The word sh after the script becomes $0, so the paths that follow are $1 to $4 and need
        // no quoting of their own. The mount comes first and && stops everything if it fails, so
        // cupsd never runs with the machine's driver settings. Because of exec and -f, the server
        // stays in the foreground as the very process that QProcess started, and terminate reaches
        // it directly.
        cupsd_.start(QStringLiteral("unshare"),
                     {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                      QStringLiteral("sh"), QStringLiteral("-c"),
                      QStringLiteral("mount --bind \"$1\" \"$2\" && exec cupsd -f -c \"$3\" -s \"$4\""),
                      QStringLiteral("sh"), root + QStringLiteral("/cups-pdf.conf"), PdfDriverConfig,
                      root + QStringLiteral("/conf/cupsd.conf"), root + QStringLiteral("/conf/cups-files.conf")});
        if (!cupsd_.waitForStarted())
            return QStringLiteral("cannot start unshare");
        // Tries up to 100 times with a pause of at most 100 ms, about ten seconds plus the time
        // lpstat takes. The pause is a wait for cupsd to finish, so it ends at once if the server
        // dies, and the next round returns its output.
        for (int waited = 0; waited < 100 && !Lpstat({QStringLiteral("-r")}).contains("is running"); ++waited) {
            if (cupsd_.state() != QProcess::Running)
                return QStringLiteral("cupsd ended: ") + QString::fromUtf8(cupsd_.readAll());
            cupsd_.waitForFinished(100); // the server is still starting
        }
        // The loop also ends when its rounds are used up, so the server is asked once more to tell
        // the two cases apart.
        return Lpstat({QStringLiteral("-r")}).contains("is running") ? QString()
                                                                     : QStringLiteral("cupsd does not answer");
    }

    // CUPS takes a server name that begins with a slash as a local socket, so this path serves the
    // Listen line, the -h option and CUPS_SERVER alike. Socket paths have a small fixed length
    // limit, so the folder must not lie too deep.
    QString Socket() const { return folder_.filePath(QStringLiteral("cups.sock")); }
    // cupsaccept, cupsreject and the like on a queue of this server.
    bool Admin(const QString& command, const QString& queue) const
    {
        QProcess admin;
        admin.setProcessChannelMode(QProcess::ForwardedChannels);
        admin.start(command, {QStringLiteral("-h"), Socket(), queue});
        return admin.waitForFinished() && admin.exitStatus() == QProcess::NormalExit && admin.exitCode() == 0;
    }
    QString OutputFolder() const { return folder_.filePath(QStringLiteral("out")); }

    // Sets CUPS_SERVER for the child alone, so Start can use it before the variable is set for
    // this process. If lpstat cannot run, the result is empty, which callers searching it take as
    // "not yet".
    QByteArray Lpstat(const QStringList& arguments) const
    {
        QProcess lpstat;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("CUPS_SERVER"), Socket());
        lpstat.setProcessEnvironment(environment);
        lpstat.start(QStringLiteral("lpstat"), arguments);
        lpstat.waitForFinished();
        return lpstat.readAllStandardOutput();
    }

private:
    // Declared before the process so that it is destroyed after it; the server's files must
    // outlast the server.
    QTemporaryDir folder_;
    QProcess cupsd_;
};

// Makes log lines for 09:01, 09:02 and so on, with the number in both the unit and the note. The
// minute is i % 60, so the times rise only up to 59 entries; the 60th would be 09:00 again.
QByteArray Notes(int count)
{
    QByteArray log;
    for (int i = 1; i <= count; ++i)
        log += QStringLiteral("\"2/4/2004\",\"09:%1\",\"NT\",0,\"Unit %2: \",\"note %2\",\"\"\r\n")
                   .arg(i % 60, 2, 10, QLatin1Char('0'))
                   .arg(i)
                   .toUtf8();
    return log;
}

} // namespace

class TestCupsPrinting : public QObject {
    Q_OBJECT
private slots:
    // A skip or failure here keeps Qt Test from running the tests below, so none of them has to
    // check for the server.
    void initTestCase()
    {
        PinLocale();
        if (geteuid() != 0)
            QSKIP("a print server of the test's own needs root for its mount namespace (CI runs as root)");
        if (const QString problem = CupsServer::MountNamespaceProblem(); !problem.isEmpty())
            QSKIP(qPrintable(QStringLiteral("a print server of the test's own needs a private mount namespace "
                                            "(unshare --mount --propagation private), which this system refuses: ") +
                             problem));
        const QString failure = server_.Start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // Before anything in this process asks the print system.
        qputenv("CUPS_SERVER", server_.Socket().toUtf8());
    }

    void listsTheQueuesAndTheFileEntry()
    {
        ScriptedDialogs dialogs;
        QtPrinter printer(dialogs);
        const QList<PrinterDescription> printers = printer.Printers();
        QCOMPARE(printers.size(), 3);
        QCOMPARE(printers[0].deviceName, FirstQueue);
        QCOMPARE(printers[0].port, QStringLiteral("Dispatch room"));
        QVERIFY2(printers[0].driverName.contains(QStringLiteral("CUPS-PDF")), qPrintable(printers[0].driverName));
        QCOMPARE(printers[1].deviceName, SecondQueue);
        QCOMPARE(printers[1].port, QStringLiteral("Second floor"));
        QCOMPARE(printers[2].deviceName, QtPrinter::FileEntryName());
        QCOMPARE(printer.CurrentPrinter(), FirstQueue); // the server's default
    }

    void printsTheLogbookThroughTheQueue()
    {
        // The order of declaration matters: the window is destroyed first, then the printer, then
        // the environment whose dialogs the printer uses.
        TestEnvironment env;
        QtPrinter printer(env.dialogs);
        env.printer = &printer;
        // The clock stands six days after the log that is printed, so the heading must come from
        // the chosen date and not from today.
        env.clock.Set(QDateTime(QDate(2004, 2, 10), QTime(9, 30)));
        QDir().mkpath(LogsFolder(env.folder.path()));
        QFile log(LogFilePath(env.folder.path(), QDate(2004, 2, 4)));
        QVERIFY(log.open(QIODevice::WriteOnly));
        // A page holds 56 entries, so 57 are the fewest that need a second page.
        log.write(Notes(57));
        log.close();
        auto window = env.LoadMainWindow();
        ClickPanel(window.get(), "Log");
        auto* panel = Control<LogbookPanel>(window.get(), "picLog");
        env.state.panels.LogBookDate = QDate(2004, 2, 4);
        panel->RefreshLogbook(env.state.panels.LogBookDate);

        // The answer is arranged before the click, so that it is ready when printing asks for a
        // printer.
        AnswerPrinterSetup(SecondQueue, true);
        Click(window.get(), "cmdPrint");
        QTRY_VERIFY(!panel->Printing()); // beside the beat
        QVERIFY(env.messages.Shown().isEmpty());
        QVERIFY(env.dialogs.asked.isEmpty()); // a queue asks for no file name

        // The panel is done once the job is handed over, but the server's filters and driver go on
        // in other processes. The PDF is looked for only after the queue lists a completed job.
        QTRY_VERIFY_WITH_TIMEOUT(
            server_.Lpstat({QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o"), SecondQueue})
                .contains(SecondQueue.toUtf8()),
            60000);
        const QStringList produced = QDir(server_.OutputFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        // The folder is shared by the tests, so this count holds only as long as no earlier test
        // prints to a queue.
        QCOMPARE(produced.size(), 1);
        const QList<QStringList> pages = PdfPages(server_.OutputFolder() + u'/' + produced[0]);
        QCOMPARE(pages.size(), 2);
        // Four lines stand above the entries on a page, so entries begin at index 4: a full page
        // has 60 lines and the second has one entry, the 57th.
        QCOMPARE(pages[0].value(0), QStringLiteral("Veltrane Logbook"));
        QCOMPARE(pages[0].value(1), QStringLiteral("Entries for: Wednesday, February 4, 2004"));
        QCOMPARE(pages[0].value(2).simplified(), QStringLiteral("Page: 1"));
        QCOMPARE(pages[0].size(), 4 + 56);
        QCOMPARE(pages[0].value(4), QStringLiteral("09:01--Unit 1: note 1"));
        QCOMPARE(pages[1].value(2).simplified(), QStringLiteral("Page: 2"));
        QCOMPARE(pages[1].mid(4), QStringList{"09:57--Unit 57: note 57"});
        // At 72 points to the inch this is 8.5 by 11 inches.
        QCOMPARE(PdfPageSize(server_.OutputFolder() + u'/' + produced[0]), QStringLiteral("612 x 792 pts (letter)"));
    }

    void aQueueThatRefusesJobsIsReported()
    {
        QVERIFY(server_.Admin(QStringLiteral("cupsreject"), SecondQueue));
        TestEnvironment env;
        QtPrinter printer(env.dialogs);
        env.printer = &printer;
        env.clock.Set(QDateTime(QDate(2004, 2, 10), QTime(9, 30)));
        QDir().mkpath(LogsFolder(env.folder.path()));
        // This log is for the clock's own day, so the test sets no logbook date before printing.
        QFile log(LogFilePath(env.folder.path(), QDate(2004, 2, 10)));
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write(Notes(3));
        log.close();
        auto window = env.LoadMainWindow();
        ClickPanel(window.get(), "Log");
        AnswerPrinterSetup(SecondQueue, true);
        Click(window.get(), "cmdPrint");
        QTRY_VERIFY(!Control<LogbookPanel>(window.get(), "picLog")->Printing());
        // The queue is opened again before anything is compared. A failed QCOMPARE leaves the
        // function at once, and the queue would go on refusing jobs; the result of the command is
        // therefore checked last.
        const bool accepting = server_.Admin(QStringLiteral("cupsaccept"), SecondQueue);
        QCOMPARE(env.messages.Shown().size(), 1);
        QCOMPARE(env.messages.Shown().first().text,
                 QStringLiteral("Error printing logbook\r\r5 - The printer Veltrane-PDF-2 does not accept print "
                                "jobs now"));
        QVERIFY(accepting);
    }

private:
    // A member of the test object, so one server lasts from initTestCase until the object is
    // destroyed after the last test.
    CupsServer server_;
};

// The tests load real windows, so this needs the full application object and a Qt platform to show
// them on.
QTEST_MAIN(TestCupsPrinting)
#include "test_cupsprinting.moc"
