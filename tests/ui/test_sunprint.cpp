/*
 * Checks the printed sunrise and sunset table: its title, heading and rows, the page settings, a
 * cancelled printer selection, the printer's failures and the same page in a PDF file. The helper
 * struct seeds a stored place, opens the tables dialog from the main window and calculates, so
 * that a test starts with a view ready to print. Printing goes to a recording printer in the test
 * environment, and the tests read back what was delivered; the PDF test uses a real printer
 * adapter instead. The printer selection has to be answered before Print is clicked.
 */
#include "platform/QtPrinter.h"
#include "support/PrintTesting.h"
#include "support/TestEnvironment.h"
#include "ui/frmMain.h"
#include "ui/frmSSTables.h"
#include "ui/frmView.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

const QString Heading = QStringLiteral("Date\tRise\tSet\t Date\tRise\tSet\t Date\tRise\tSet\t Date\tRise\tSet\t Date\tRise\tSet");

QStringList Texts(const PrintedPage& page)
{
    QStringList texts;
    for (const PrintedText& line : page)
        texts << line.text;
    return texts;
}

// The tables dialog at 45°30' N, 95°15' W in Central Time, its table calculated for the year.
struct SunPrint {
    explicit SunPrint(const QString& year = QStringLiteral("1998"))
    {
        env.store.Write("General", "Zone", "3");
        env.store.Write("General", "DayLight", "0");
        env.store.Write("Sun", "LatDeg", "45");
        env.store.Write("Sun", "LatMin", "30");
        env.store.Write("Sun", "LongDeg", "95");
        env.store.Write("Sun", "LongMin", "15");
        window = env.LoadMainWindow();
        window->show();
        Click(window.get(), "cmdTables");
        dialog = Control<frmSSTables>(window.get(), QStringLiteral("frmSSTables"));
        dialog->cboYear->setCurrentText(year);
        Click(dialog, "cmdCalculate");
        view = Control<frmView>(window.get(), QStringLiteral("frmView"));
    }

    // The printer selection answered with OK and no printer chosen, then Print.
    void Print()
    {
        AnswerPrinterSetup(QString(), true);
        Click(view, "cmdPrint");
    }
    QStringList PrintedLines() const
    {
        // Gives the first page's lines, and an empty list unless exactly one document was
        // delivered. pages.value(0) yields an empty page where there is none, and the title tests
        // read value(1), so a missing printout fails a comparison instead of indexing out of
        // range.
        return env.recordingPrinter.delivered.size() == 1 ? Texts(env.recordingPrinter.delivered[0].pages.value(0))
                                                           : QStringList();
    }

    // Declared before window and therefore destroyed after it: the window works with the
    // environment's adapters and state to its end.
    TestEnvironment env;
    std::unique_ptr<frmMain> window;
    // Not owned here. Once the dialog has been closed and deleted this pointer dangles, so a test
    // that closes it goes on with the view alone.
    frmSSTables* dialog = nullptr;
    frmView* view = nullptr;
};

} // namespace

class TestSunPrint : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { PinLocale(); }

    void printsTitleHeadingAndRows_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("lastRowFirstCell");
        QTest::addColumn<QString>("lastFifthCell");
        // The days run down the columns, 73 to a column: 5 * 73 = 365. Row 73 begins with day 73,
        // which is 31 + 28 + 14, so 14 March, and ends with day 365. In 2004 day 73 is 13 March,
        // and day 366 needs a 74th row, where it stands in the fifth cell.
        QTest::newRow("1998") << "1998" << 73 << "| 3/14\t" << "| 12/31\t";
        QTest::newRow("leap year 2004: 31 December in a row of its own") << "2004" << 74 << "| 3/13\t" << "| 12/31\t";
    }
    void printsTitleHeadingAndRows()
    {
        QFETCH(QString, year);
        QFETCH(int, rows);
        QFETCH(QString, lastRowFirstCell);
        QFETCH(QString, lastFifthCell);
        SunPrint t(year);
        t.Print();
        QVERIFY(t.env.messages.Shown().isEmpty());
        QCOMPARE(t.env.recordingPrinter.delivered.size(), 1);
        const PrintedDocument& document = t.env.recordingPrinter.delivered[0];
        QCOMPARE(document.pages.size(), 1);
        const QStringList lines = t.PrintedLines();
        // A blank line, the title, a blank line and the heading come before the rows, so 1998
        // gives 4 + 73 = 77 lines. QCOMPARE leaves the test on a mismatch, which keeps the indexes
        // below in range.
        QCOMPARE(lines.size(), 4 + rows);
        QCOMPARE(lines[0], QString());
        QCOMPARE(lines[1], QStringLiteral("Sunrise/Sunset Table for: Local  Lat = 45:30N   Long = 95:15W   Year =  %1   All times are: CST/MDT").arg(year));
        QCOMPARE(lines[2], QString());
        QCOMPARE(lines[3], Heading);
        QCOMPARE(lines[3].count(QLatin1Char('\t')), 14);
        QVERIFY(lines[4].startsWith(QStringLiteral("| 1/1\t")));
        // The 74th row of a leap year is left out of this loop. The closing bar has no blank after
        // it, so counting "| " counts the five cells and not the bar.
        for (int row = 4; row < 4 + 73; ++row) {
            QVERIFY2(lines[row].endsWith(QStringLiteral("\t |")), qPrintable(lines[row]));
            QCOMPARE(lines[row].count(QStringLiteral("| ")), 5);
        }
        QVERIFY(lines[4 + 72].startsWith(lastRowFirstCell));
        // The row starts with "| ", so the first piece of the split is empty and piece 5 is the
        // fifth cell.
        QCOMPARE(QStringLiteral("| ") + lines.last().split(QStringLiteral("| ")).value(5).section(u'\t', 0, 0) + u'\t',
                 lastFifthCell);
        QCOMPARE(lines.mid(4).join(u'\n').count(QStringLiteral("| 12/31\t")), 1);
        for (const PrintedText& line : document.pages[0]) {
            QCOMPARE(line.fontName, QStringLiteral("Arial"));
            QCOMPARE(line.points, 8.16);
            QVERIFY(!line.bold);
            QCOMPARE(line.x, 0);
        }
        QCOMPARE(document.pages[0][0].y, 0);
        for (const PageSetting setting : {PageSetting::Orientation, PageSetting::PaperSize, PageSetting::Copies, PageSetting::ColorMode})
            QCOMPARE(document.Setting(setting), std::optional<int>(1));
    }

    void cancelPrintsNothing()
    {
        SunPrint t;
        AnswerPrinterSetup(QStringLiteral("Shift Office"), false);
        Click(t.view, "cmdPrint");
        QVERIFY(t.env.recordingPrinter.delivered.isEmpty());
        QVERIFY(t.env.messages.Shown().isEmpty());
        // Cancel stops the printing, but the printer picked in the selection stays the current
        // one.
        QCOMPARE(t.env.recordingPrinter.CurrentPrinter(), QStringLiteral("Shift Office"));
    }

    void printerFailures_data()
    {
        QTest::addColumn<bool>("atCheck");
        QTest::newRow("the printer check fails") << true;
        QTest::newRow("sending the table fails") << false;
    }
    void printerFailures()
    {
        QFETCH(bool, atCheck);
        SunPrint t;
        const PrintFailure failure{19, QStringLiteral("The printer Front Desk is not installed")};
        (atCheck ? t.env.recordingPrinter.checkFailure : t.env.recordingPrinter.deliveryFailure) = failure;
        t.Print();
        QVERIFY(t.env.recordingPrinter.delivered.isEmpty());
        QCOMPARE(t.env.messages.Shown().size(), 1);
        QCOMPARE(t.env.messages.Shown()[0].text, QStringLiteral("Printer Error - Check Printer\rThe printer Front Desk is not installed"));
        QCOMPARE(t.env.messages.Shown()[0].buttons, MessageButtons::Ok);
    }

    void printsTheDialogsFieldsAsTheyStand()
    {
        SunPrint t;
        t.dialog->txtLabel->setText(QStringLiteral("Depot 7"));
        t.dialog->cboYear->setCurrentText(QStringLiteral("2003"));
        t.dialog->cboTimeZone->setCurrentIndex(0); // not calculated: the zone stays Central
        t.Print();
        QCOMPARE(t.PrintedLines().value(1),
                 QStringLiteral("Sunrise/Sunset Table for: Depot 7  Lat = 45:30N   Long = 95:15W   Year =  2003   All times are: CST/MDT"));
    }

    void withTheDialogClosedTheShownTableIsPrinted()
    {
        SunPrint t;
        // Typed after the calculation and never calculated: with the dialog gone, the title has to
        // come from the request the view was given together with its table.
        t.dialog->txtLabel->setText(QStringLiteral("Not calculated"));
        t.dialog->close();
        QTRY_VERIFY(!t.window->findChild<frmSSTables*>());
        t.Print();
        QCOMPARE(t.PrintedLines().value(1),
                 QStringLiteral("Sunrise/Sunset Table for: Local  Lat = 45:30N   Long = 95:15W   Year =  1998   All times are: CST/MDT"));
    }

    void printsOnePageToAPdfFile()
    {
        SunPrint t;
        QtPrinter pdfPrinter(t.env.dialogs);
        frmView view(t.window.get(), t.env.messages, pdfPrinter);
        view.ShowTable(QStringLiteral("VeltraneTable.rtf"), t.dialog->CurrentRequest(), t.dialog);
        const QString pdf = t.env.folder.filePath(QStringLiteral("table.pdf"));
        t.env.dialogs.answers << pdf;
        AnswerPrinterSetup(QtPrinter::FileEntryName(), true);
        Click(&view, "cmdPrint");
        QVERIFY(t.env.messages.Shown().isEmpty());
        const QList<QStringList> pages = PdfPages(pdf);
        QCOMPARE(pages.size(), 1);
        const QStringList& lines = pages[0];
        // The text read from the PDF holds no blank lines, which leaves the title, the heading and
        // the 73 rows.
        QCOMPARE(lines.size(), 2 + 73);
        QCOMPARE(lines[0].simplified(),
                 QStringLiteral("Sunrise/Sunset Table for: Local Lat = 45:30N Long = 95:15W Year = 1998 All times are: CST/MDT"));
        QCOMPARE(lines[1].simplified(), QStringLiteral("Date Rise Set Date Rise Set Date Rise Set Date Rise Set Date Rise Set"));
        QVERIFY2(lines[2].startsWith(QStringLiteral("| 1/1 ")), qPrintable(lines[2]));
        QVERIFY2(lines.last().startsWith(QStringLiteral("| 3/14 ")), qPrintable(lines.last()));
        QVERIFY2(lines.last().contains(QStringLiteral("| 12/31 ")), qPrintable(lines.last()));
    }
};

QTEST_MAIN(TestSunPrint)
#include "test_sunprint.moc"
