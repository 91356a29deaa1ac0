/*
 * Drives the sunrise and sunset tables dialog from its stored settings through calculation, the
 * written RTF file and the view to the printout. The helper struct opens the dialog but leaves the
 * calculation to the test, which can first change fields, put something in the way of the file or
 * type a year. Writing and loading go on beside the event loop, so the results may be looked at
 * only after the helper has waited for both. Refused input has to leave an earlier table file
 * untouched and open no view. Printing needs a calculated table first, because the view does not
 * exist before.
 */
#include "platform/print/QtPrinter.h"
#include "support/PrintTesting.h"
#include "support/TestEnvironment.h"
#include "ui/logbook/frmView.h"
#include "ui/main/frmMain.h"
#include "ui/tables/frmSSTables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

namespace {

// A relative name, so the tests look for the table in the current directory. With no scratch
// folder given, the dialog writes it there too.
const QString TableFile = QStringLiteral("VeltraneTable.rtf");

QByteArray TableFileText()
{
    QFile file(TableFile);
    // A file that cannot be opened reads as empty, so a missing table fails the caller's
    // comparison with the expected text.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Zone 4 with daylight time on is Eastern daylight time, which is why the titles expected below
// end in EDT unless a test sets another zone and calculates again.
struct Tables {
    explicit Tables(const QString& scratchFolder = QString())
    {
        // Set before the main window is loaded, like the stored settings. An empty folder leaves
        // the table in the current directory; a path sends it there instead.
        env.scratchFolder = scratchFolder;
        env.store.Write("General", "Zone", "4");
        env.store.Write("General", "DayLight", "1");
        env.store.Write("Sun", "LatDeg", "45");
        env.store.Write("Sun", "LatMin", "30");
        env.store.Write("Sun", "LongDeg", "95");
        env.store.Write("Sun", "LongMin", "15");
        window = env.LoadMainWindow();
        window->show();
        Control<QPushButton>(window.get(), "cmdTables")->click();
        dialog = Control<frmSSTables>(window.get(), QStringLiteral("frmSSTables"));
    }

    // Serves the line edits only. The year is a combo box, so tests reach that one through
    // setEditText or setCurrentText. The method can be const because it changes the dialog's
    // widget and not this struct.
    void Set(const char* field, const QString& text) const
    {
        Control<QLineEdit>(dialog, QLatin1String(field))->setText(text);
    }
    // Calculate, and the table written and shown, which goes on beside the beat.
    void Calculate() const
    {
        Click(dialog, "cmdCalculate");
        // Writing has to be over first, and then a view, if there is one, has to finish loading.
        // Refused input opens no view, so the missing view must count as done or the wait would
        // run out its 5 seconds. A failed QVERIFY returns from this helper only: the test is
        // marked as failed, but its next lines still run.
        QVERIFY(QTest::qWaitFor([this] { return !dialog->Writing() && (!View() || !View()->Loading()); }, 5000));
    }
    // Looked up anew at each call, because the view comes into being with the first accepted
    // calculation and is gone again after it is closed. Null in both of those states.
    frmView* View() const { return window->findChild<frmView*>(QStringLiteral("frmView")); }

    // Members are destroyed in reverse order, so the window goes before the environment whose
    // adapters and state it uses.
    TestEnvironment env;
    std::unique_ptr<frmMain> window;
    frmSSTables* dialog = nullptr;
};

// Each of the five groups has 2 tabs inside it and 4 more tabs join the groups: 5 * 2 + 4 = 14,
// the number the printing test counts.
const QString Heading =
    QStringLiteral("Date\tRise\tSet\t Date\tRise\tSet\t Date\tRise\tSet\t Date\tRise\tSet\t Date\tRise\tSet");

// The view's Print, answering the printer selection with OK and no printer chosen.
void Print(const Tables& t)
{
    // The answer is prepared before the click, since it is the click that opens the selection.
    AnswerPrinterSetup(QString(), true);
    Click(t.View(), "cmdPrint");
}

// The lines of the one page of the one document printed; nothing when there is no such page.
QStringList PrintedLines(const Tables& t)
{
    const QList<PrintedDocument>& delivered = t.env.recordingPrinter.delivered;
    return delivered.size() == 1 && delivered[0].pages.size() == 1 ? PrintedTexts(delivered[0].pages[0])
                                                                   : QStringList();
}

} // namespace

class TestSunTables : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { PinLocale(); }

    void loadsTheStoredPlace()
    {
        Tables t;
        QVERIFY(t.dialog->isVisible());
        QVERIFY(t.dialog->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(t.dialog->windowTitle(), QStringLiteral("Sunrise/Sunset Tables"));
        QCOMPARE(Control<QLineEdit>(t.dialog, "txtLabel")->text(), QStringLiteral("Local"));
        QCOMPARE(Control<QLineEdit>(t.dialog, "edtLat")->text(), QStringLiteral("45"));
        QCOMPARE(Control<QLineEdit>(t.dialog, "edtLatMinutes")->text(), QStringLiteral("30"));
        QCOMPARE(Control<QLineEdit>(t.dialog, "edtLong")->text(), QStringLiteral("95"));
        QCOMPARE(Control<QLineEdit>(t.dialog, "edtLongMinutes")->text(), QStringLiteral("15"));
        QVERIFY(Control<QCheckBox>(t.dialog, "chkDayLight")->isChecked());
        QCOMPARE(Control<QComboBox>(t.dialog, "cboTimeZone")->count(), 6);
        QCOMPARE(Control<QComboBox>(t.dialog, "cboTimeZone")->currentText(),
                 QStringLiteral("(GMT -5 hrs) Eastern Time"));
        // Item 12 is the last of the 13. With one entry for each year, 2010 in that place puts
        // 1998 at item 0.
        QCOMPARE(Control<QComboBox>(t.dialog, "cboYear")->count(), 13);
        QCOMPARE(Control<QComboBox>(t.dialog, "cboYear")->itemText(12), QStringLiteral("2010"));
        QCOMPARE(Control<QComboBox>(t.dialog, "cboYear")->currentText(), QStringLiteral("1998"));
    }

    void calculateWritesAndShowsTheTable_data()
    {
        QTest::addColumn<int>("zone");
        QTest::addColumn<bool>("dayLight");
        QTest::addColumn<QByteArray>("yearLine");
        // The expected bytes reach to the line's end, so "EDT" followed by a second zone name
        // would not match. The same zone without daylight time reads EST/CDT, while the UTC zone
        // reads GMT with the box checked or not.
        QTest::newRow("Eastern daylight") << 4 << true << QByteArray("\\par Year =  1998   All times are: EDT\r\n");
        QTest::newRow("Eastern standard")
            << 4 << false << QByteArray("\\par Year =  1998   All times are: EST/CDT\r\n");
        QTest::newRow("UTC") << 5 << false << QByteArray("\\par Year =  1998   All times are: GMT\r\n");
        QTest::newRow("UTC with daylight time: UTC has none")
            << 5 << true << QByteArray("\\par Year =  1998   All times are: GMT\r\n");
    }

    void calculateWritesAndShowsTheTable()
    {
        QFETCH(int, zone);
        QFETCH(bool, dayLight);
        QFETCH(QByteArray, yearLine);
        Tables t;
        Control<QComboBox>(t.dialog, "cboTimeZone")->setCurrentIndex(zone);
        Control<QCheckBox>(t.dialog, "chkDayLight")->setChecked(dayLight);
        t.Calculate();
        QVERIFY(t.env.messages.Shown().isEmpty());
        // The file is checked for the year line, and the view below for its first words and for
        // 12/31, so both the writing and the loading are seen to reach the end of the year.
        QVERIFY(TableFileText().contains(yearLine));
        frmView* view = t.View();
        QVERIFY(view && view->isVisible());
        QVERIFY(view->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(Control<QTextBrowser>(view, "rtxtView")
                    ->toPlainText()
                    .startsWith(QStringLiteral("Sunrise/Sunset Table for: Local")));
        QVERIFY(Control<QTextBrowser>(view, "rtxtView")->toPlainText().contains(QStringLiteral("12/31")));
    }

    void aSystemInstallWritesTheTableIntoTheScratchFolder()
    {
        QTemporaryDir home;
        // QTemporaryDir creates the outer directory alone. The two levels below it do not exist
        // yet, so a table found there shows that the folders were made along the way.
        const QString folder = home.filePath(QStringLiteral(".cache/Veltrane 2"));
        Tables t(folder);
        t.Calculate();
        QVERIFY(t.env.messages.Shown().isEmpty());
        QFile file(folder + QStringLiteral("/") + TableFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("{\\rtf1"));
        QVERIFY(!QFile::exists(TableFile)); // nothing in the current directory
        QVERIFY(Control<QTextBrowser>(t.View(), "rtxtView")->toPlainText().contains(QStringLiteral("12/31")));
    }

    void refusesBadInput_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // The values lie just outside their ranges: 19 under a lowest latitude of 20, and 60 over
        // a highest minute of 59. An empty field gets a message of its own and is not read as 0.
        QTest::newRow("latitude 19")
            << "edtLat"
            << "19"
            << "There is an error in the coordinates you entered: \r\r - Latitude degrees must be between 20 and 80\r";
        QTest::newRow("longitude minutes 60")
            << "edtLongMinutes"
            << "60"
            << "There is an error in the coordinates you entered: \r\r - Longitude minutes must be between 0 and 59\r";
        QTest::newRow("empty minutes") << "edtLatMinutes"
                                       << ""
                                       << "There is an error in the coordinates you entered: \r\r - Every coordinate "
                                          "needs a number: 0 for no minutes\r";
        QTest::newRow("three-digit year") << "cboYear"
                                          << "203"
                                          << "The year must be four digits, for example 2004.";
    }

    void refusesBadInput()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        Tables t;
        // An earlier table is put in place with known bytes. Finding the same bytes at the end
        // shows that the refusal came before the file was opened for writing.
        QFile old(TableFile);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an earlier table");
        // Closing flushes the buffered bytes to the disk; until then the file could still look
        // empty to another reader.
        old.close();
        if (field == QLatin1String("cboYear"))
            Control<QComboBox>(t.dialog, "cboYear")->setEditText(text);
        else
            t.Set(field.toLatin1(), text);
        t.Calculate();
        QCOMPARE(t.env.messages.Shown().size(), 1);
        QCOMPARE(t.env.messages.Shown().first().text, message);
        QCOMPARE(t.env.messages.Shown().first().buttons, MessageButtons::Ok);
        QCOMPARE(TableFileText(), QByteArray("an earlier table"));
        QVERIFY(!t.View());
    }

    void aLinkAtTheTableFileIsReplaced_data()
    {
        QTest::addColumn<bool>("targetExists");
        // Both kinds of link matter: writing through the first would overwrite the other file, and
        // writing through the second would create a file at the place the link names.
        QTest::newRow("link to another file") << true;
        QTest::newRow("link to nowhere") << false;
    }
    void aLinkAtTheTableFileIsReplaced()
    {
        QFETCH(bool, targetExists);
        Tables t;
        const QString target = t.env.folder.filePath(QStringLiteral("elsewhere.txt"));
        // The block ends the life of the QFile and so closes it, which puts its bytes on the disk
        // before the calculation runs.
        if (targetExists) {
            QFile other(target);
            QVERIFY(other.open(QIODevice::WriteOnly));
            other.write("someone else's");
        }
        QVERIFY(QFile::link(target, TableFile));
        t.Calculate();
        QVERIFY(t.env.messages.Shown().isEmpty());
        QVERIFY(!QFileInfo(TableFile).isSymbolicLink());
        QVERIFY(TableFileText().startsWith("{\\rtf1"));
        QVERIFY(Control<QTextBrowser>(t.View(), "rtxtView")
                    ->toPlainText()
                    .startsWith(QStringLiteral("Sunrise/Sunset Table for: Local")));
        // The link's target must be as it was before. "<missing>" stands for a file that cannot be
        // opened, so a target created by writing through the dangling link would differ from it.
        QFile other(target);
        QCOMPARE(other.open(QIODevice::ReadOnly) ? other.readAll() : QByteArray("<missing>"),
                 targetExists ? QByteArray("someone else's") : QByteArray("<missing>"));
    }

    void aTableFileThatCannotBeWrittenIsNamed()
    {
        Tables t;
        // A directory takes the table file's name, so opening that path for writing fails with the
        // system's error 21. The message has to carry the number, the system's text and the full
        // path.
        QVERIFY(QDir(t.env.folder.path()).mkpath(TableFile));
        t.Calculate();
        QCOMPARE(t.env.messages.Shown().size(), 1);
        QCOMPARE(t.env.messages.Shown().first().text,
                 QStringLiteral("Error writing VeltraneTable.rtf\r\r21 - Is a directory\r") +
                     t.env.folder.filePath(TableFile));
    }

    void aPlaceMustBeEnteredFirst_data()
    {
        QTest::addColumn<QStringList>("coordinates"); // latitude degrees and minutes, longitude degrees and minutes
        QTest::addColumn<QString>("message");
        const QString enterAPlace = QStringLiteral("Please enter the coordinates of a place first.");
        QTest::newRow("never set") << QStringList{"00", "00", "000", "00"} << enterAPlace;
        QTest::newRow("all zero") << QStringList{"0", "0", "0", "0"} << enterAPlace;
        QTest::newRow("nothing typed") << QStringList{"", "", "", ""} << enterAPlace;
        // Latitude decides which message appears. Degrees and minutes both zero ask for a place,
        // even with a longitude of 95 and 15 entered. With 45 and 30 as latitude, a zero longitude
        // is an ordinary range error, and 0 degrees with 30 minutes counts as a latitude that is
        // out of range.
        QTest::newRow("no latitude") << QStringList{"0", "0", "95", "15"} << enterAPlace;
        QTest::newRow("no longitude") << QStringList{"45", "30", "0", "0"}
                                      << "There is an error in the coordinates you entered: \r\r - Longitude degrees "
                                         "must be between 80 and 180\r";
        QTest::newRow("latitude minutes only")
            << QStringList{"0", "30", "95", "15"}
            << "There is an error in the coordinates you entered: \r\r - Latitude degrees must be between 20 and 80\r";
    }
    void aPlaceMustBeEnteredFirst()
    {
        QFETCH(QStringList, coordinates);
        QFETCH(QString, message);
        Tables t;
        QFile old(TableFile);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an earlier table");
        old.close();
        // In the order of the coordinates column, since the loop pairs the two lists by index.
        const char* fields[] = {"edtLat", "edtLatMinutes", "edtLong", "edtLongMinutes"};
        for (int i = 0; i < 4; ++i)
            t.Set(fields[i], coordinates[i]);
        t.Calculate();
        QCOMPARE(t.env.messages.Shown().size(), 1);
        QCOMPARE(t.env.messages.Shown().first().text, message);
        QCOMPARE(t.env.messages.Shown().first().buttons, MessageButtons::Ok);
        QCOMPARE(TableFileText(), QByteArray("an earlier table"));
        QVERIFY(!t.View());
    }

    void theYearTypedIsTheYearUsed_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("yearLine"); // empty: refused
        // 20, 199, 201 and 2 are beginnings of years in the list. An editable combo box can
        // complete typed text from its items, and a completed year would then be calculated in
        // place of the one typed. 2031 is outside the list and still accepted, because four digits
        // are what counts.
        QTest::newRow("20") << "20" << QByteArray();
        QTest::newRow("199") << "199" << QByteArray();
        QTest::newRow("201") << "201" << QByteArray();
        QTest::newRow("2") << "2" << QByteArray();
        QTest::newRow("one of the list") << "2005" << QByteArray("\\par Year =  2005   All times are: EDT\r\n");
        QTest::newRow("beyond the list") << "2031" << QByteArray("\\par Year =  2031   All times are: EDT\r\n");
    }
    void theYearTypedIsTheYearUsed()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, yearLine);
        Tables t;
        // A widget has the keyboard focus only while its window is active, so the activation must
        // be awaited before keys are sent.
        t.dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(t.dialog));
        QLineEdit* year = Control<QComboBox>(t.dialog, "cboYear")->lineEdit();
        QTest::mouseClick(year, Qt::LeftButton);
        QTRY_VERIFY(year->hasFocus());
        // Selects the old year so that the typed digits replace it. Real key strokes are used
        // because setting the text by code would pass by the completion that answers typing.
        QTest::keyClick(year, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(year, typed);
        QTest::mouseClick(Control(t.dialog, QStringLiteral("cmdCalculate")), Qt::LeftButton);
        // Only the writing is awaited, since what follows reads the file and the year field and
        // not the text in the view.
        QTRY_VERIFY(!t.dialog->Writing());
        if (yearLine.isEmpty()) {
            QCOMPARE(t.env.messages.Shown().size(), 1);
            QCOMPARE(t.env.messages.Shown().first().text,
                     QStringLiteral("The year must be four digits, for example 2004."));
            QVERIFY(!t.View());
        } else {
            QVERIFY(t.env.messages.Shown().isEmpty());
            QVERIFY(TableFileText().contains(yearLine));
        }
        // The field has to keep what was typed, in the refused cases as well as the accepted ones.
        QCOMPARE(Control<QComboBox>(t.dialog, "cboYear")->currentText(), typed);
    }

    void anOpenViewReloadsAndOutlivesTheDialog()
    {
        Tables t;
        t.Calculate();
        frmView* view = t.View();
        QVERIFY(view);
        // Braces open and close groups in RTF. The label must be escaped in the file for the view
        // to show it with its braces again.
        t.Set("txtLabel", QStringLiteral("Depot {7}"));
        t.Calculate();
        // The second calculation loads into the view that is already open, so the pointer taken
        // before it still holds.
        QCOMPARE(t.window->findChildren<frmView*>().size(), 1);
        QVERIFY(Control<QTextBrowser>(view, "rtxtView")
                    ->toPlainText()
                    .startsWith(QStringLiteral("Sunrise/Sunset Table for: Depot {7}")));
        Click(t.dialog, "cmdClose");
        // The view is a child of the main window, so it stays on the screen when the dialog is
        // deleted.
        QTRY_VERIFY(!t.window->findChild<frmSSTables*>());
        QVERIFY(view->isVisible());
        Click(view, "cmdClose");
        QTRY_VERIFY(!t.View());
    }

    void printsTitleHeadingAndRows_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("lastRowFirstCell");
        // Five columns of 73 days hold 365 days. Day 73 is 14 March in 1998 and 13 March in 2004,
        // and the 366th day of 2004 takes a 74th line.
        QTest::newRow("1998") << "1998" << 73 << "| 3/14\t";
        QTest::newRow("leap year 2004: 31 December in a row of its own") << "2004" << 74 << "| 3/13\t";
    }
    void printsTitleHeadingAndRows()
    {
        QFETCH(QString, year);
        QFETCH(int, rows);
        QFETCH(QString, lastRowFirstCell);
        Tables t;
        Control<QComboBox>(t.dialog, "cboYear")->setCurrentText(year);
        t.Calculate();
        Print(t);
        QVERIFY(t.env.messages.Shown().isEmpty());
        const QStringList lines = PrintedLines(t);
        QCOMPARE(lines.size(), 4 + rows);
        QCOMPARE(lines[0], QString());
        QCOMPARE(lines[1],
                 QStringLiteral(
                     "Sunrise/Sunset Table for: Local  Lat = 45:30N   Long = 95:15W   Year =  %1   All times are: EDT")
                     .arg(year));
        QCOMPARE(lines[2], QString());
        QCOMPARE(lines[3], Heading);
        QCOMPARE(lines[3].count(QLatin1Char('\t')), 14);
        QVERIFY(lines[4].startsWith(QStringLiteral("| 1/1\t")));
        for (int row = 4; row < 4 + 73; ++row) {
            QVERIFY2(lines[row].endsWith(QStringLiteral("\t |")), qPrintable(lines[row]));
            QCOMPARE(lines[row].count(QStringLiteral("| ")), 5);
        }
        QVERIFY(lines[4 + 72].startsWith(lastRowFirstCell));
        // 31 December is the fifth cell of the last row, and printed once.
        QCOMPARE(lines.last().split(QStringLiteral("| ")).value(5).section(u'\t', 0, 0), QStringLiteral("12/31"));
        QCOMPARE(lines.mid(4).join(u'\n').count(QStringLiteral("| 12/31\t")), 1);

        const PrintedDocument& document = t.env.recordingPrinter.delivered[0];
        for (const PrintedText& line : document.pages[0]) {
            QCOMPARE(line.fontName, QStringLiteral("Arial"));
            QCOMPARE(line.points, 8.16);
            QVERIFY(!line.bold);
            QCOMPARE(line.x, 0);
        }
        QCOMPARE(document.pages[0][0].y, 0);
        for (const PageSetting setting :
             {PageSetting::Orientation, PageSetting::PaperSize, PageSetting::Copies, PageSetting::ColorMode})
            QCOMPARE(document.Setting(setting), std::optional<int>(1));
    }

    void cancelledPrinterSelectionPrintsNothing()
    {
        Tables t;
        t.Calculate();
        AnswerPrinterSetup(QStringLiteral("Shift Office"), false);
        Click(t.View(), "cmdPrint");
        QVERIFY(t.env.recordingPrinter.delivered.isEmpty());
        QVERIFY(t.env.messages.Shown().isEmpty());
        // The selection's printer is remembered although nothing was printed on it.
        QCOMPARE(t.env.recordingPrinter.CurrentPrinter(), QStringLiteral("Shift Office"));
    }

    // While a day's logbook prints beside the beat, the table waits: its document would cut the
    // logbook's short. The view says so and asks nothing.
    void aLogbookPrintoutUnderWayKeepsTheTableWaiting()
    {
        Tables t;
        t.Calculate();
        t.env.recordingPrinter.SetBusy(true);
        Click(t.View(), "cmdPrint"); // no printer selection opens: none is answered
        QCOMPARE(t.env.messages.Shown().size(), 1);
        QCOMPARE(t.env.messages.Shown().first().text,
                 QStringLiteral("A logbook printout is under way.\rPrint the table when it is done."));
        QCOMPARE(t.env.messages.Shown().first().owner, t.View());
        QVERIFY(t.env.recordingPrinter.delivered.isEmpty());
        // Once the printer is free, the same view prints at the next click: the refusal leaves
        // nothing behind that would hold the table back.
        t.env.recordingPrinter.SetBusy(false);
        Print(t);
        QCOMPARE(t.env.recordingPrinter.delivered.size(), 1);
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
        Tables t;
        t.Calculate();
        // Set after the calculation, just before printing. A failing check and a failing delivery
        // lead to the same message, which shows the text but not the number 19.
        const PrintFailure failure{19, QStringLiteral("The printer Front Desk is not installed")};
        (atCheck ? t.env.recordingPrinter.checkFailure : t.env.recordingPrinter.deliveryFailure) = failure;
        Print(t);
        QVERIFY(t.env.recordingPrinter.delivered.isEmpty());
        QCOMPARE(t.env.messages.Shown().size(), 1);
        QCOMPARE(t.env.messages.Shown()[0].text,
                 QStringLiteral("Printer Error - Check Printer\rThe printer Front Desk is not installed"));
        QCOMPARE(t.env.messages.Shown()[0].buttons, MessageButtons::Ok);
    }

    void printUsesTheFieldsAsTheyStand()
    {
        Tables t;
        t.Calculate();
        t.Set("txtLabel", QStringLiteral("Depot 7"));
        Control<QComboBox>(t.dialog, "cboYear")->setCurrentText(QStringLiteral("2003"));
        Control<QComboBox>(t.dialog, "cboTimeZone")
            ->setCurrentIndex(0); // not calculated: the zone stays Eastern daylight
        Print(t);
        QCOMPARE(
            PrintedLines(t).value(1),
            QStringLiteral(
                "Sunrise/Sunset Table for: Depot 7  Lat = 45:30N   Long = 95:15W   Year =  2003   All times are: EDT"));
    }

    void withTheDialogClosedTheShownTableIsPrinted()
    {
        Tables t;
        t.Calculate();
        // A label that was never calculated. After the dialog is gone the view prints from the
        // request that came with its table, so the title still reads Local.
        t.Set("txtLabel", QStringLiteral("Not calculated"));
        Click(t.dialog, "cmdClose");
        QTRY_VERIFY(!t.window->findChild<frmSSTables*>());
        Print(t);
        QCOMPARE(
            PrintedLines(t).value(1),
            QStringLiteral(
                "Sunrise/Sunset Table for: Local  Lat = 45:30N   Long = 95:15W   Year =  1998   All times are: EDT"));
    }

    void printsOnePageToAPdfFile()
    {
        Tables t;
        t.Calculate();
        QtPrinter pdfPrinter(t.env.dialogs);
        // A child of the main window that lives on the stack. Declared after t, it is destroyed
        // first and leaves the window's list of children, so the window does not delete it a
        // second time. The printer is declared before the view and outlives it.
        frmView view(t.window.get(), t.env.messages, pdfPrinter);
        view.ShowTable(TableFile, t.dialog->CurrentRequest());
        const QString pdf = t.env.folder.filePath(QStringLiteral("table.pdf"));
        // The file name for the PDF, queued before the click because choosing the file entry makes
        // the printer ask for it.
        t.env.dialogs.answers << pdf;
        AnswerPrinterSetup(QtPrinter::FileEntryName(), true);
        Click(&view, "cmdPrint");
        QVERIFY(t.env.messages.Shown().isEmpty());
        const QList<QStringList> pages = PdfPages(pdf);
        QCOMPARE(pages.size(), 1);
        const QStringList& lines = pages[0];
        // The page's text comes back without its blank lines: the title, the heading and 73 rows.
        // simplified() folds tabs and repeated blanks, so the comparison does not hang on the
        // spacing in the PDF.
        QCOMPARE(lines.size(), 2 + 73);
        QCOMPARE(lines[0].simplified(),
                 QStringLiteral(
                     "Sunrise/Sunset Table for: Local Lat = 45:30N Long = 95:15W Year = 1998 All times are: EDT"));
        QCOMPARE(lines[1].simplified(),
                 QStringLiteral("Date Rise Set Date Rise Set Date Rise Set Date Rise Set Date Rise Set"));
        QVERIFY2(lines[2].startsWith(QStringLiteral("| 1/1 ")), qPrintable(lines[2]));
        QVERIFY2(lines.last().startsWith(QStringLiteral("| 3/14 ")), qPrintable(lines.last()));
        QVERIFY2(lines.last().contains(QStringLiteral("| 12/31 ")), qPrintable(lines.last()));
    }
};

QTEST_MAIN(TestSunTables)
#include "test_suntables.moc"
