/*
 * Drives the logbook panel's Print button in a real main window and checks what reaches a
 * recording printer or a PDF. Usually a test writes a day's log file, opens the panel on it with
 * ShowDay, sets the answer to the printer setup and clicks Print. Printing goes on in the event
 * loop after the click returns, so PrintAndWait runs that loop until the panel is done. The log
 * text comes from Notes and the expected lines from Header and NoteLine. Clock, settings, dialogs,
 * messages and printer are shared through the TestEnvironment, which the test inspects afterwards.
 */
#include "logbook/LogFiles.h"
#include "platform/print/QtPrinter.h"
#include "support/PrintTesting.h"
#include "support/TestEnvironment.h"
#include "ui/logbook/LogbookPanel.h"
#include "ui/main/frmMain.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The clock stands on Today, a later day than Shown, so what the running program logs itself, such
// as Start program, goes to another file and stays out of the printouts of Shown.
const QDate Today(2004, 2, 10);
const QDate Shown(2004, 2, 4);
const QString Rule(136, QLatin1Char('-'));

// Call it before ShowDay, whose refresh loads the file into the panel. A failed open marks the
// test failed but returns from this helper only.
void WriteLog(const TestEnvironment& env, QDate day, const QByteArray& contents)
{
    QDir().mkpath(LogsFolder(env.folder.path()));
    QFile file(LogFilePath(env.folder.path(), day));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

// count notes of the day, numbered from 1, with entries of other days and a damaged line among them.
QByteArray Notes(int count)
{
    // An entry of the day before stands first, so even Notes(0) gives a file with content, but
    // with nothing for 2/4/2004.
    QByteArray log = "\"2/3/2004\",\"23:59\",\"NT\",0,\"Late: \",\"yesterday\",\"\"\r\n";
    for (int i = 1; i <= count; ++i) {
        // Minutes count up from 08:00: note 1 is at 08:01, note 60 at 09:00. Width 2 is a minimum,
        // so note 20000 gets hour 341 (8 + 333) and is expected on paper just so.
        log += QStringLiteral("\"2/4/2004\",\"%1:%2\",\"NT\",0,\"Unit %3: \",\"note %3\",\" (ok)\"\r\n")
                   .arg(8 + i / 60, 2, 10, QLatin1Char('0'))
                   .arg(i % 60, 2, 10, QLatin1Char('0'))
                   .arg(i)
                   .toUtf8();
        // The damaged lines follow the first note, so a reader that stopped at them would lose
        // notes 2 and on. Notes(0) has none of them.
        if (i == 1)
            log += "\"not a date\",\"08:01\",\"NT\",0,\"x\",\"y\",\"z\"\r\ngarbage\r\n";
    }
    return log;
}

// Note i of Notes as it is printed: the time, two dashes, then the three text fields joined with
// nothing between. The time formula repeats the one in Notes and has to change with it.
QString NoteLine(int i)
{
    return QStringLiteral("%1:%2--Unit %3: note %3 (ok)")
        .arg(8 + i / 60, 2, 10, QLatin1Char('0'))
        .arg(i % 60, 2, 10, QLatin1Char('0'))
        .arg(i);
}

// The first five texts of a page, the blank one at the top included. The two blanks before the
// page number and the one after it are part of the comparison.
QStringList Header(int page)
{
    return {QString(), "Veltrane Logbook", "Entries for: Wednesday, February 4, 2004",
            QStringLiteral("Page:  %1 ").arg(page), Rule};
}

LogbookPanel* Panel(frmMain* window) { return Control<LogbookPanel>(window, "picLog"); }

// Print pressed, and the printout, which goes on beside the beat, over.
bool PrintAndWait(frmMain* window)
{
    Click(window, "cmdPrint");
    // The wait runs the event loop, which the printing needs to get on. It returns true at once if
    // the printing is over already, and false after 10 seconds.
    return QTest::qWaitFor([window] { return !Panel(window)->Printing(); }, 10000);
}

// The main window with the logbook panel open on the day shown.
std::unique_ptr<frmMain> ShowDay(TestEnvironment& env, QDate day)
{
    // Settings and clock are in place before the window is made, because the start is itself
    // logged under them, at 09:30 on Today.
    env.store.Write("General", "LogOn", "1");
    env.store.Write("General", "LogSafetyOnly", "False");
    env.clock.Set(QDateTime(Today, QTime(9, 30)));
    auto window = env.LoadMainWindow();
    ClickPanel(window.get(), "Log");
    env.state.panels.LogBookDate = day;
    Panel(window.get())->RefreshLogbook(day);
    return window;
}

QString ViewText(QWidget* window) { return Control<QPlainTextEdit>(window, "txtLog")->toPlainText(); }

} // namespace

class TestLogbookPrint : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { PinLocale(); }

    // Cancelling keeps the printer picked in the setup but changes nothing else. The checks follow
    // the click without a wait, since no printing may have begun.
    void cancelPrintsNothingAndTouchesNoFile()
    {
        TestEnvironment env;
        WriteLog(env, Shown, Notes(3));
        auto window = ShowDay(env, Shown);
        const QString shownText = ViewText(window.get());
        // Were the file read, its absence would show.
        QFile::remove(LogFilePath(env.folder.path(), Shown));
        AnswerPrinterSetup(QStringLiteral("Shift Office"), false);
        Click(window.get(), "cmdPrint");
        QVERIFY(env.recordingPrinter.delivered.isEmpty());
        QCOMPARE(ViewText(window.get()), shownText);
        QVERIFY(Control(window.get(), "cmdPrint")->isEnabled());
        QVERIFY(env.messages.Shown().isEmpty());
        QVERIFY(window->Logbook().IsOpen());
        QCOMPARE(env.recordingPrinter.CurrentPrinter(), QStringLiteral("Shift Office"));
    }

    // A page is closed once its 56th entry is printed, whether or not another follows. The number
    // of pages is therefore entries / 56 + 1: 55 gives 1, 56 gives 2, 112 gives 3.
    void pagesOfFiftySixEntries_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<QList<int>>("linesPerPage");
        QTest::newRow("no entry of the day") << 0 << QList<int>{0};
        QTest::newRow("one") << 1 << QList<int>{1};
        QTest::newRow("55") << 55 << QList<int>{55};
        QTest::newRow("56: a second page with the header only") << 56 << QList<int>{56, 0};
        QTest::newRow("57") << 57 << QList<int>{56, 1};
        QTest::newRow("112") << 112 << QList<int>{56, 56, 0};
        QTest::newRow("113") << 113 << QList<int>{56, 56, 1};
    }
    void pagesOfFiftySixEntries()
    {
        QFETCH(int, entries);
        QFETCH(QList<int>, linesPerPage);
        TestEnvironment env;
        WriteLog(env, Shown, Notes(entries));
        auto window = ShowDay(env, Shown);
        AnswerPrinterSetup(QString(), true);
        QVERIFY(PrintAndWait(window.get()));

        QVERIFY(env.messages.Shown().isEmpty());
        QCOMPARE(env.recordingPrinter.delivered.size(), 1);
        const QList<PrintedPage>& pages = env.recordingPrinter.delivered[0].pages;
        QCOMPARE(pages.size(), linesPerPage.size());
        // Runs on across the pages, so an entry lost or doubled at a page break shows: with 57
        // notes, page 2 must hold note 57.
        int entry = 1;
        for (qsizetype p = 0; p < pages.size(); ++p) {
            QStringList expected = Header(int(p) + 1);
            for (int i = 0; i < linesPerPage[p]; ++i)
                expected << NoteLine(entry++);
            QCOMPARE(PrintedTexts(pages[p]), expected);
        }
    }

    // Each line stands one line height of its own font below the line before, from 300 at the top.
    // The header is bold 12, the notes plain 10, so note 1 is at 300 + 5 * header and note 2 one
    // entry height lower.
    void layoutOfAPage()
    {
        TestEnvironment env;
        WriteLog(env, Shown, Notes(2));
        auto window = ShowDay(env, Shown);
        AnswerPrinterSetup(QString(), true);
        QVERIFY(PrintAndWait(window.get()));
        QCOMPARE(env.recordingPrinter.delivered.size(), 1);
        const PrintedDocument& document = env.recordingPrinter.delivered[0];
        for (const PageSetting setting :
             {PageSetting::Orientation, PageSetting::PaperSize, PageSetting::Copies, PageSetting::ColorMode})
            QCOMPARE(document.Setting(setting), std::optional<int>(1));
        const PrintedPage& page = document.pages.value(0);
        QCOMPARE(page.size(), 7);
        const int header = LineHeightTwips("Arial", 12, true);
        const int entry = LineHeightTwips("Arial", 10, false);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(page[i], (PrintedText{0, 300 + i * header, "Arial", 12, true, Header(1)[i]}));
        for (int i = 5; i < 7; ++i)
            QCOMPARE(page[i],
                     (PrintedText{0, 300 + 5 * header + (i - 5) * entry, "Arial", 10, false, NoteLine(i - 4)}));
    }

    void printsOnTheChosenPrinter_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("used");
        // An empty choice leaves the current printer in use, which is Front Desk in the recording
        // printer.
        QTest::newRow("none chosen: the current printer") << ""
                                                          << "Front Desk";
        QTest::newRow("a printer chosen") << "Shift Office"
                                          << "Shift Office";
    }
    void printsOnTheChosenPrinter()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, used);
        TestEnvironment env;
        WriteLog(env, Shown, Notes(1));
        auto window = ShowDay(env, Shown);
        QString printerAtDelivery;
        std::optional<Qt::CursorShape> cursorAtDelivery;
        env.recordingPrinter.whileDelivering = [&] {
            printerAtDelivery = env.recordingPrinter.CurrentPrinter();
            // overrideCursor() is null when none is set; the optional then stays empty and the
            // comparison below fails, with no null pointer read.
            if (QGuiApplication::overrideCursor())
                cursorAtDelivery = QGuiApplication::overrideCursor()->shape();
        };
        AnswerPrinterSetup(chosen, true);
        QVERIFY(PrintAndWait(window.get()));
        QCOMPARE(printerAtDelivery, used);
        QCOMPARE(cursorAtDelivery, std::optional<Qt::CursorShape>(Qt::BusyCursor)); // busy, still usable
        // Qt stacks override cursors, so null here means that the one set for printing was taken
        // back.
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // Prints the file that the logbook is still writing to. Its entries come from the program: the
    // start, then the one written here, both at 09:30 because the fake clock stands still.
    void printingTodayGoesOnLogging()
    {
        TestEnvironment env;
        auto window = ShowDay(env, Today);
        window->Logbook().WriteLogEntry("SA", 1, "Alarm set for ", "Unit 7", ", expires at 09:50");
        AnswerPrinterSetup(QString(), true);
        QVERIFY(PrintAndWait(window.get()));
        QVERIFY(env.messages.Shown().isEmpty());
        QCOMPARE(env.recordingPrinter.delivered.size(), 1);
        const QStringList lines = PrintedTexts(env.recordingPrinter.delivered[0].pages.value(0)).mid(5);
        QCOMPARE(lines, (QStringList{"09:30--Start program", "09:30--Alarm set for Unit 7, expires at 09:50"}));
        QVERIFY(window->Logbook().IsOpen());
        // The log must still take entries after it was read for printing; the end of the file
        // shows that this one arrived.
        window->Logbook().WriteLogEntry("NT", 0, "a", "after the printout", "");
        QFile file(LogFilePath(env.folder.path(), Today));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().endsWith("\"after the printout\",\"\"\r\n"));
    }

    void printerFailures_data()
    {
        QTest::addColumn<bool>("atCheck");
        QTest::newRow("the printer cannot start") << true;
        QTest::newRow("the printer does not take the document") << false;
    }
    // The same message is expected whether the printer fails its check or refuses the document:
    // the failure's number and text, joined by a dash, under a fixed first line. It comes once.
    void printerFailures()
    {
        QFETCH(bool, atCheck);
        TestEnvironment env;
        auto window = ShowDay(env, Today);
        const PrintFailure failure{19, QStringLiteral("The printer Front Desk is not installed")};
        (atCheck ? env.recordingPrinter.checkFailure : env.recordingPrinter.deliveryFailure) = failure;
        AnswerPrinterSetup(QString(), true);
        QVERIFY(PrintAndWait(window.get()));
        QCOMPARE(env.messages.Shown().size(), 1);
        const MessageBoxRequest& box = env.messages.Shown()[0];
        QCOMPARE(box.title, ProgramTitle());
        QCOMPARE(box.buttons, MessageButtons::Ok);
        QCOMPARE(box.text, QStringLiteral("Error printing logbook\r\r19 - The printer Front Desk is not installed"));
        QVERIFY(env.recordingPrinter.delivered.isEmpty());
        QVERIFY(window->Logbook().IsOpen());
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void anUnfinishedDocumentIsDroppedByTheNextPrintout()
    {
        TestEnvironment env;
        WriteLog(env, Shown, Notes(1));
        auto window = ShowDay(env, Shown);
        // Puts text into the printer's current document before Print is pressed. Were the document
        // not begun anew, this line would stand on page 1 beside the header.
        env.recordingPrinter.PrintLine(QStringLiteral("left unfinished"));
        AnswerPrinterSetup(QString(), true);
        QVERIFY(PrintAndWait(window.get()));
        QCOMPARE(env.recordingPrinter.delivered.size(), 1);
        QCOMPARE(PrintedTexts(env.recordingPrinter.delivered[0].pages.value(0)), Header(1) << NoteLine(1));
    }

    // Printing reads the file again and does not rely on the view. With the file gone, the panel
    // changes to its text for a day without a log and disables Print.
    void fileGoneSinceTheView()
    {
        TestEnvironment env;
        WriteLog(env, Shown, Notes(2));
        auto window = ShowDay(env, Shown);
        QFile::remove(LogFilePath(env.folder.path(), Shown));
        AnswerPrinterSetup(QString(), true);
        QVERIFY(PrintAndWait(window.get()));
        QCOMPARE(ViewText(window.get()), QStringLiteral("Log not available for this date"));
        QVERIFY(!Control(window.get(), "cmdPrint")->isEnabled());
        QCOMPARE(env.messages.Shown().size(), 1);
        QCOMPARE(env.messages.Shown()[0].text, QStringLiteral("Error printing logbook\r\r9 - Bad file descriptor"));
        QVERIFY(env.recordingPrinter.delivered.isEmpty());
    }

    void printsToAPdfFile()
    {
        TestEnvironment env;
        // Declared between env and the window. Locals are destroyed in reverse order, so the
        // window goes before the printer, and the printer before env.
        QtPrinter pdfPrinter(env.dialogs);
        env.printer = &pdfPrinter;
        WriteLog(env, Shown, Notes(57));
        auto window = ShowDay(env, Shown);
        const QString pdf = env.folder.filePath(QStringLiteral("logbook.pdf"));
        env.dialogs.answers << pdf;
        AnswerPrinterSetup(QtPrinter::FileEntryName(), true);
        QVERIFY(PrintAndWait(window.get()));
        QVERIFY(env.messages.Shown().isEmpty());

        const QList<QStringList> pages = PdfPages(pdf);
        QCOMPARE(pages.size(), 2);
        for (qsizetype p = 0; p < 2; ++p) {
            const QStringList& lines = pages[p];
            QCOMPARE(lines.value(0), QStringLiteral("Veltrane Logbook"));
            QCOMPARE(lines.value(1), QStringLiteral("Entries for: Wednesday, February 4, 2004"));
            // simplified() folds the double blank and drops the last one, so "Page:  1 " becomes
            // "Page: 1".
            QCOMPARE(lines.value(2).simplified(), QStringLiteral("Page: %1").arg(p + 1));
            QCOMPARE(lines.value(3), Rule);
        }
        // The text read back from the PDF has no line for the blank one, so the header counts 4
        // here, not 5.
        QCOMPARE(pages[0].size(), 4 + 56);
        QCOMPARE(pages[0].value(4), NoteLine(1));
        QCOMPARE(pages[0].last(), NoteLine(56));
        QCOMPARE(pages[1].mid(4), QStringList{NoteLine(57)});
        // Letter is 8.5 by 11 inches; at 72 points an inch that is 612 by 792.
        QCOMPARE(PdfPageSize(pdf), QStringLiteral("612 x 792 pts (letter)"));
    }

    // A long day is printed beside the beat: Print returns at once, the progress shows, and the
    // pages go to the printer as they are done, not all at the end.
    void aLongDayPrintsPageByPageBesideTheBeat()
    {
        TestEnvironment env;
        // Enough notes to catch the printing halfway. 20000 / 56 gives 357 full pages, and the 8
        // notes left, 19993 to 20000, go on page 358.
        WriteLog(env, Shown, Notes(20000));
        auto window = ShowDay(env, Shown);
        AnswerPrinterSetup(QString(), true);
        Click(window.get(), "cmdPrint");
        QVERIFY(Panel(window.get())->Printing());
        auto* progress = Control(window.get(), "frmPrinting");
        QVERIFY(progress->isVisible());
        QVERIFY(Control<QLabel>(progress, "lblPrinting")->text().endsWith("Wednesday, February 4, 2004"));
        // Pages gather in sending while the document is under way, and delivered gets it at the
        // end. A page here with the panel still printing shows that output is not held back.
        QTRY_VERIFY(!env.recordingPrinter.sending.pages.isEmpty());
        QVERIFY(Panel(window.get())->Printing());
        QVERIFY(env.recordingPrinter.delivered.isEmpty());
        TickAt(env, *window, QTime(9, 31, 0, 300)); // the clock has its turn meanwhile
        QTRY_VERIFY_WITH_TIMEOUT(!Panel(window.get())->Printing(), 60000);
        QCOMPARE(env.recordingPrinter.delivered.size(), 1);
        const QList<PrintedPage>& pages = env.recordingPrinter.delivered[0].pages;
        QCOMPARE(pages.size(), 20000 / 56 + 1);
        QStringList last = Header(int(pages.size()));
        for (int i = 20000 - 20000 % 56 + 1; i <= 20000; ++i)
            last << NoteLine(i);
        QCOMPARE(PrintedTexts(pages.last()), last);
        QVERIFY(env.messages.Shown().isEmpty());
        // The progress window may go a turn of the event loop after the printing ends, so it is
        // waited for. The pointer progress must not be used from here on.
        QTRY_VERIFY(!window->findChild<QWidget*>("frmPrinting"));
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // Cancel gives the printout up: what went to the printer is dropped, and nothing is said.
    void cancelGivesThePrintoutUp()
    {
        TestEnvironment env;
        WriteLog(env, Shown, Notes(20000));
        auto window = ShowDay(env, Shown);
        AnswerPrinterSetup(QString(), true);
        Click(window.get(), "cmdPrint");
        // A page has to be with the printer first, or Cancel would have nothing to drop.
        QTRY_VERIFY(!env.recordingPrinter.sending.pages.isEmpty());
        QTest::mouseClick(Control<QPushButton>(Control(window.get(), "frmPrinting"), "cmdCancel"), Qt::LeftButton);
        QVERIFY(!Panel(window.get())->Printing());
        QCOMPARE(env.recordingPrinter.aborted, 1);
        QVERIFY(env.recordingPrinter.delivered.isEmpty());
        QVERIFY(env.messages.Shown().isEmpty());
        QVERIFY(window->Logbook().IsOpen());
        QVERIFY(!QGuiApplication::overrideCursor());
        // The next printout starts afresh.
        AnswerPrinterSetup(QString(), true);
        // The 20000 notes again, this time to the end: nothing left of the cancelled run may
        // hinder them.
        QVERIFY(PrintAndWait(window.get()));
        QCOMPARE(env.recordingPrinter.delivered.size(), 1);
    }

    // No file named for the PDF: nothing is printed or said, and the rest of the day is not read.
    void noFileNamedPrintsNothing()
    {
        TestEnvironment env;
        QtPrinter pdfPrinter(env.dialogs); // no answer for the file: the operator cancels
        env.printer = &pdfPrinter;
        WriteLog(env, Shown, Notes(20000));
        auto window = ShowDay(env, Shown);
        AnswerPrinterSetup(QtPrinter::FileEntryName(), true);
        QVERIFY(PrintAndWait(window.get()));
        // The file is asked for once in the whole printout, not again for a later page.
        QCOMPARE(env.dialogs.asked.size(), 1);
        QVERIFY(env.messages.Shown().isEmpty());
        QVERIFY(QDir(env.folder.path()).entryList({"*.pdf"}).isEmpty());
    }
};

QTEST_MAIN(TestLogbookPrint)
#include "test_logbookprint.moc"
