/*
 * Prints through the file entry of QtPrinter and reads the resulting PDF back with the helpers of
 * PrintTesting. PrintLine fills a page, NewPage completes it, and EndDoc or KillDoc finishes or
 * abandons the document. The file name is asked through the Dialogs object handed to the printer,
 * so each test scripts the answer and can see when and how often the question came. The tests also
 * check what is left on the disk and how a failure is reported.
 */
#include "platform/print/QtPrinter.h"
#include "support/PrintTesting.h"
#include "support/ScriptedDialogs.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>

namespace {

// Answers no to the file name, noting the pointer shown while asked.
class PointerNotingDialogs final : public Dialogs {
public:
    std::optional<QString> OpenFile(const QString&, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> SaveFile(const QString&, const QString&, const QString&) override
    {
        // With no override pointer set, BlankCursor is noted, which is also the starting value of
        // shape. Neither that case nor a question never asked can therefore pass for the expected
        // arrow.
        shape = QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : Qt::BlankCursor;
        return std::nullopt;
    }
    int ChooseColour(int preset) override { return preset; }
    std::optional<FontChoice> ChooseFont(const FontChoice&) override { return std::nullopt; }
    Qt::CursorShape shape = Qt::BlankCursor;
};

} // namespace

// The tests run with no print server, so the file entry is the only printer.
class TestQtPrinter : public QObject {
    Q_OBJECT
private slots:
    void withoutPrintersTheFileEntryIsCurrent()
    {
        ScriptedDialogs dialogs;
        QtPrinter printer(dialogs);
        const QList<PrinterDescription> expected{{"Print to PDF File", "PDF", "File"}};
        QCOMPARE(printer.Printers(), expected);
        QCOMPARE(printer.CurrentPrinter(), QtPrinter::FileEntryName());
        // An unknown name is refused, and the current printer stays as it was.
        QVERIFY(!printer.SetCurrentPrinter(QStringLiteral("Front Desk")));
        QCOMPARE(printer.CurrentPrinter(), QtPrinter::FileEntryName());
    }

    void printsIntoTheNamedFile()
    {
        QTemporaryDir folder;
        const QString pdf = folder.filePath(QStringLiteral("out.pdf"));
        ScriptedDialogs dialogs;
        dialogs.answers << pdf;
        QtPrinter printer(dialogs);
        for (const PageSetting setting :
             {PageSetting::Orientation, PageSetting::PaperSize, PageSetting::Copies, PageSetting::ColorMode})
            printer.SetPageSetting(setting, 1);
        printer.SetFontName(QStringLiteral("Arial"));
        printer.SetFontSize(12);
        printer.SetCurrentY(300);
        QVERIFY(printer.PrintLine(QStringLiteral("First page heading")));
        printer.SetFontSize(8.16);
        QVERIFY(printer.PrintLine(QStringLiteral("Date\tRise\tSet")));
        QVERIFY(printer.NewPage());
        QVERIFY(printer.PrintLine(QStringLiteral("Second page")));
        QVERIFY(printer.EndDoc());

        // The list holds a single entry: the name is asked once for the document, though it has
        // two pages.
        QCOMPARE(dialogs.asked, QStringList{"Print to PDF File|PDF Files (*.pdf)|*.pdf|Veltrane.pdf"});
        const QList<QStringList> pages = PdfPages(pdf);
        QCOMPARE(pages.size(), 2);
        // value() gives an empty string when the page has too few lines, so the comparison fails
        // instead of reading past the end.
        QCOMPARE(pages[0].value(0), QStringLiteral("First page heading"));
        // The tab stops keep the words apart.
        QCOMPARE(pages[0].value(1).simplified(), QStringLiteral("Date Rise Set"));
        // simplified() above folds each run of spaces into one, which checks the words alone. The
        // raw text must hold at least two spaces after the first word, which shows the gap made by
        // the tab.
        QVERIFY(pages[0].value(1).contains(QStringLiteral("Date  ")));
        QCOMPARE(pages[1], QStringList{"Second page"});
        // Letter paper is 8.5 by 11 inches; at 72 points to the inch that is 612 by 792.
        QCOMPARE(PdfPageSize(pdf), QStringLiteral("612 x 792 pts (letter)"));
    }

    void emptyDocumentAsksNothing()
    {
        ScriptedDialogs dialogs;
        QtPrinter printer(dialogs);
        // An empty line does not count as content, so EndDoc succeeds without asking for a file
        // name.
        QVERIFY(printer.PrintLine(QString()));
        QVERIFY(printer.EndDoc());
        QVERIFY(dialogs.asked.isEmpty());
    }

    void cancelledFileNamePrintsNothing()
    {
        QTemporaryDir folder;
        ScriptedDialogs dialogs; // no answer: cancelled
        QtPrinter printer(dialogs);
        QVERIFY(printer.PrintLine(QStringLiteral("text")));
        // Cancelling is no failure: EndDoc still returns true.
        QVERIFY(printer.EndDoc());
        QCOMPARE(dialogs.asked.size(), 1);
        QVERIFY(QDir(folder.path()).isEmpty());
    }

    void fileNameIsAskedWithTheOrdinaryPointer()
    {
        PointerNotingDialogs dialogs;
        QtPrinter printer(dialogs);
        // Override pointers form a stack. The printer must show the arrow while it asks and then
        // put this wait pointer back, and the test takes it off at the end so that later tests
        // start without one.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        QVERIFY(printer.PrintLine(QStringLiteral("text")));
        QVERIFY(printer.EndDoc());
        QCOMPARE(dialogs.shape, Qt::ArrowCursor);
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QGuiApplication::restoreOverrideCursor();
    }

    // Pages are written to the file as they are complete; a document given up half-way leaves no file.
    void aFileGoesPageByPageAndAnAbandonedOneGoes()
    {
        QTemporaryDir folder;
        const QString pdf = folder.filePath(QStringLiteral("out.pdf"));
        ScriptedDialogs dialogs;
        dialogs.answers << pdf;
        QtPrinter printer(dialogs);
        QVERIFY(printer.PrintLine(QStringLiteral("page 1")));
        // The first page is not complete yet, so nothing has been written. NewPage completes it,
        // and that is when the name is asked and the file appears.
        QVERIFY(!QFileInfo::exists(pdf));
        QVERIFY(printer.NewPage());
        QCOMPARE(dialogs.asked.size(), 1);
        QVERIFY(QFileInfo::exists(pdf));
        QVERIFY(printer.PrintLine(QStringLiteral("page 2")));
        QVERIFY(printer.NewPage());
        // Two pages are already complete here, and the file must still go.
        printer.KillDoc();
        QVERIFY(!QFileInfo::exists(pdf));
    }

    void fileThatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("number");
        QTest::newRow("no such folder") << "missing" << ENOENT;
        // A non-blocking open for writing gives ENXIO on a pipe without a reader, where a blocking
        // one would wait for a reader to come.
        QTest::newRow("a named pipe nobody reads") << "pipe" << ENXIO;
    }
    void fileThatCannotBeWritten()
    {
        QFETCH(QString, kind);
        QFETCH(int, number);
        QTemporaryDir folder;
        const QString pdf = folder.filePath(kind == "missing" ? QStringLiteral("missing/out.pdf") : "out.pdf");
        if (kind == "pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(pdf).constData(), 0600), 0);
        ScriptedDialogs dialogs;
        dialogs.answers << pdf;
        QtPrinter printer(dialogs);
        // This succeeds even though the target cannot be opened: the file is not touched before
        // the page is complete, so the failure shows in EndDoc.
        QVERIFY(printer.PrintLine(QStringLiteral("text")));
        QVERIFY(!printer.EndDoc());
        QCOMPARE(printer.LastFailure().number, number);
        QVERIFY2(printer.LastFailure().description.startsWith(pdf + QStringLiteral(": ")),
                 qPrintable(printer.LastFailure().description));
        // A failed print leaves the pipe that was there before in place, and creates nothing in
        // the missing folder.
        QCOMPARE(QFileInfo::exists(pdf), kind == "pipe");
    }
};

QTEST_MAIN(TestQtPrinter)
#include "test_qtprinter.moc"
