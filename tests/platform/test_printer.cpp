/*
 * Checks how printed lines become positioned pages and when those pages are handed on, using a
 * recording printer that keeps what would have gone to paper. A document opens with the first line
 * or page, grows through PrintLine and NewPage, and ends with EndDoc, which delivers it, or
 * KillDoc, which drops it. Finished pages show up in sending while the document is still open and
 * in delivered once it has ended. Positions are in twips, 1440 to the inch, and measured against
 * real font heights.
 */
#include "support/PrintTesting.h"
#include "support/RecordingPrinter.h"

#include <QGuiApplication>
#include <QTest>

class TestPrinter : public QObject {
    Q_OBJECT
private slots:
    // The set position holds for one line only: after it X returns to 0 and Y moves down by the
    // height of the line just printed, in the font it was printed in. So the second line lies at
    // 300 + bold12 although its own font is the smaller one.
    void linesMoveDownFromThePrintPosition()
    {
        RecordingPrinter printer;
        printer.SetFontName(QStringLiteral("Arial"));
        printer.SetFontSize(12);
        printer.SetFontBold(true);
        printer.SetCurrentX(500);
        printer.SetCurrentY(300);
        QVERIFY(printer.PrintLine(QStringLiteral("first")));
        printer.SetFontSize(10);
        printer.SetFontBold(false);
        QVERIFY(printer.PrintLine(QStringLiteral("second")));
        QVERIFY(printer.PrintLine(QStringLiteral("third")));
        QVERIFY(printer.EndDoc());

        QCOMPARE(printer.delivered.size(), 1);
        // Taken with value(0), a document without pages gives an empty page and a failed
        // comparison, not an access out of range.
        const PrintedPage page = printer.delivered[0].pages.value(0);
        const int bold12 = LineHeightTwips(QStringLiteral("Arial"), 12, true);
        const int plain10 = LineHeightTwips(QStringLiteral("Arial"), 10, false);
        // A 12-point line is a little more than 12 points (240 twips) high.
        QVERIFY(bold12 > 240 && bold12 < 340);
        QVERIFY(plain10 < bold12);
        const PrintedPage expected{{500, 300, "Arial", 12, true, "first"},
                                   {0, 300 + bold12, "Arial", 10, false, "second"},
                                   {0, 300 + bold12 + plain10, "Arial", 10, false, "third"}};
        QCOMPARE(page, expected);
    }

    // The number is 1 even before anything is printed; NewPage raises it and EndDoc sets it back.
    // The second NewPage leaves a third page with nothing on it, and since the document has text
    // elsewhere, that page is delivered too.
    void documentAndPageNumbers()
    {
        RecordingPrinter printer;
        QCOMPARE(printer.Page(), 1);
        QVERIFY(printer.PrintLine(QStringLiteral("one")));
        QCOMPARE(printer.Page(), 1);
        QVERIFY(printer.NewPage());
        QCOMPARE(printer.Page(), 2);
        printer.SetCurrentY(1000);
        QVERIFY(printer.PrintLine(QStringLiteral("two")));
        QVERIFY(printer.NewPage());
        QCOMPARE(printer.Page(), 3);
        QVERIFY(printer.EndDoc());
        QCOMPARE(printer.Page(), 1);

        QCOMPARE(printer.delivered.size(), 1);
        const QList<PrintedPage>& pages = printer.delivered[0].pages;
        QCOMPARE(pages.size(), 3);
        QCOMPARE(PrintedTexts(pages[0]), QStringList{"one"});
        QCOMPARE(PrintedTexts(pages[1]), QStringList{"two"});
        QCOMPARE(pages[1][0].y, 1000);
        QVERIFY(pages[2].isEmpty());
    }

    // Only text makes a document worth delivering: lines that are all empty open one, yet EndDoc
    // drops it and still reports success. One "x" among them is enough to keep it.
    void documentOfEmptyLinesIsDropped_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("delivered");
        QTest::newRow("one empty line") << QStringList{""} << 0;
        QTest::newRow("empty lines only") << QStringList{"", "", ""} << 0;
        QTest::newRow("a text among them") << QStringList{"", "x", ""} << 1;
    }
    void documentOfEmptyLinesIsDropped()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, delivered);
        RecordingPrinter printer;
        for (const QString& line : lines)
            QVERIFY(printer.PrintLine(line));
        QVERIFY(printer.EndDoc());
        QCOMPARE(printer.delivered.size(), delivered);
        QVERIFY(printer.EndDoc()); // nothing open: nothing more
        QCOMPARE(printer.delivered.size(), delivered);
    }

    // The print position goes with the dropped document: the next line starts at 0, not below the
    // 2000 set before.
    void killDocDropsTheUnfinishedDocument()
    {
        RecordingPrinter printer;
        printer.SetCurrentY(2000);
        QVERIFY(printer.PrintLine(QStringLiteral("left over")));
        printer.KillDoc();
        QVERIFY(printer.PrintLine(QStringLiteral("fresh")));
        QVERIFY(printer.EndDoc());
        QCOMPARE(printer.delivered.size(), 1);
        QCOMPARE(printer.delivered[0].pages.size(), 1);
        QCOMPARE(PrintedTexts(printer.delivered[0].pages[0]), QStringList{"fresh"});
        QCOMPARE(printer.delivered[0].pages[0][0].y, 0);
    }

    // The two failures strike at different moments. A printer that fails its check refuses the
    // first line or page at once, while a failed delivery is seen only at EndDoc, after PrintLine
    // has already succeeded.
    void failures()
    {
        RecordingPrinter printer;
        printer.checkFailure = PrintFailure{19, QStringLiteral("The printer Front Desk is not installed")};
        QVERIFY(!printer.PrintLine(QStringLiteral("x")));
        QVERIFY(!printer.NewPage());
        QCOMPARE(printer.LastFailure().number, 19);
        QCOMPARE(printer.LastFailure().description, QStringLiteral("The printer Front Desk is not installed"));

        printer.checkFailure.reset();
        printer.deliveryFailure = PrintFailure{5, QStringLiteral("The printer did not take the document")};
        QVERIFY(printer.PrintLine(QStringLiteral("x")));
        QVERIFY(!printer.EndDoc());
        QCOMPARE(printer.LastFailure().number, 5);
        QVERIFY(printer.delivered.isEmpty());
        // The failed document is gone; the next one starts afresh.
        printer.deliveryFailure.reset();
        QVERIFY(printer.PrintLine(QStringLiteral("y")));
        QVERIFY(printer.EndDoc());
        QCOMPARE(PrintedTexts(printer.delivered.value(0).pages.value(0)), QStringList{"y"});
    }

    void aLineBelowThePageGoesOnTheNext()
    {
        RecordingPrinter printer;
        const int line = LineHeightTwips(QStringLiteral("Arial"), 10, false);
        // Room for three and a half lines: the third ends at 3 line heights and fits, the fourth
        // would end at 4 and so opens page 2 at Y 0.
        printer.printableHeight = 3 * line + line / 2;
        for (const char* text : {"1", "2", "3", "4", "5"})
            QVERIFY(printer.PrintLine(QLatin1String(text)));
        QCOMPARE(printer.Page(), 2);
        QVERIFY(printer.EndDoc());
        const QList<PrintedPage>& pages = printer.delivered.value(0).pages;
        QCOMPARE(pages.size(), 2);
        QCOMPARE(PrintedTexts(pages[0]), (QStringList{"1", "2", "3"}));
        QCOMPARE(PrintedTexts(pages[1]), (QStringList{"4", "5"}));
        QCOMPARE(pages[1][0].y, 0);
    }

    // Each tab goes to the next stop past where the text has come to. In "a\t\tb" the first tab
    // reaches stop 1 and the second stop 2. "Down all day" begins at stop 1 and runs beyond stop
    // 2, so the "x" after it lands on stop 3.
    void tabsGoToTheNextHalfInch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("stops"); // where each piece begins, in tab stops
        QTest::newRow("no tab") << "Date" << QList<int>{0};
        QTest::newRow("two pieces") << "Date\tRise" << QList<int>{0, 1};
        QTest::newRow("leading tab") << "\tRise" << QList<int>{1};
        QTest::newRow("two tabs skip a stop") << "a\t\tb" << QList<int>{0, 2};
        QTest::newRow("trailing tab prints nothing more") << "a\t" << QList<int>{0};
        QTest::newRow("a wide piece pushes on") << "| 1/1\tDown all day\tx" << QList<int>{0, 1, 3};
    }
    void tabsGoToTheNextHalfInch()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, stops);
        const QList<TextPiece> pieces = TabbedPieces({0, 0, QStringLiteral("Arial"), 8.16, false, text});
        QList<int> found;
        QStringList joined;
        for (const TextPiece& piece : pieces) {
            // Checked before the division below, which would round a piece lying between two stops
            // down to a whole one.
            QCOMPARE(piece.x % Printer::TabStopTwips, 0);
            found << piece.x / Printer::TabStopTwips;
            joined << piece.text;
        }
        QCOMPARE(found, stops);
        // Put together again, the pieces must give the text without its tabs, so no character is
        // lost or doubled.
        QCOMPARE(joined.join(QString()), QString(text).remove(QLatin1Char('\t')));
    }

    // A name that is not known is refused and leaves the earlier choice in place.
    void choosingAPrinter()
    {
        RecordingPrinter printer;
        QCOMPARE(printer.CurrentPrinter(), QStringLiteral("Front Desk"));
        QVERIFY(printer.SetCurrentPrinter(QStringLiteral("Shift Office")));
        QCOMPARE(printer.CurrentPrinter(), QStringLiteral("Shift Office"));
        QVERIFY(!printer.SetCurrentPrinter(QStringLiteral("Nowhere")));
        QCOMPARE(printer.CurrentPrinter(), QStringLiteral("Shift Office"));
    }

    // A setting that was never made is absent from the document (nullopt), which keeps it apart
    // from one set to some value.
    void pageSettingsTravelWithTheDocument()
    {
        RecordingPrinter printer;
        printer.SetPageSetting(PageSetting::Orientation, 1);
        printer.SetPageSetting(PageSetting::Copies, 2);
        QVERIFY(printer.PrintLine(QStringLiteral("x")));
        QVERIFY(printer.EndDoc());
        const PrintedDocument& document = printer.delivered.value(0);
        QCOMPARE(document.Setting(PageSetting::Orientation), std::optional<int>(1));
        QCOMPARE(document.Setting(PageSetting::Copies), std::optional<int>(2));
        QCOMPARE(document.Setting(PageSetting::PaperSize), std::nullopt);
    }

    // However long the document, each page goes out once it is complete: the printer holds
    // the page being printed, not the document.
    void pagesGoOutAsTheyAreComplete()
    {
        RecordingPrinter printer;
        // The empty line leaves page 1 without text. If it went out now, a document of nothing but
        // empty lines could no longer be dropped at its end.
        QVERIFY(printer.PrintLine(QString())); // empty pages wait: they may be all there is
        QVERIFY(printer.NewPage());
        QVERIFY(printer.sending.pages.isEmpty());
        QVERIFY(printer.PrintLine(QStringLiteral("page 2")));
        QVERIFY(printer.NewPage());
        // Page 2 is the first with text, so its completion releases both pages; from then on each
        // NewPage sends one more.
        QCOMPARE(printer.sending.pages.size(), 2); // the first text's page, and the empty one before it
        QVERIFY(printer.PrintLine(QStringLiteral("page 3")));
        QVERIFY(printer.NewPage());
        QCOMPARE(printer.sending.pages.size(), 3);
        QCOMPARE(printer.Page(), 4);
        QVERIFY(printer.delivered.isEmpty());
        QVERIFY(printer.PrintLine(QStringLiteral("page 4")));
        QVERIFY(printer.EndDoc());
        QCOMPARE(printer.delivered.size(), 1);
        const QList<PrintedPage>& pages = printer.delivered[0].pages;
        QCOMPARE(pages.size(), 4);
        // The page that waited arrives as it was printed, with its one empty line.
        QCOMPARE(PrintedTexts(pages[0]), QStringList{""});
        QCOMPARE(PrintedTexts(pages[3]), QStringList{"page 4"});
    }

    // A document dropped half sent is dropped at the printer too.
    void killDocDropsWhatHasGoneOut()
    {
        // Page 1 has already gone out when the document is dropped, so it takes an abort at the
        // printer as well as clearing the position. EndDoc then finds nothing open and succeeds
        // without delivering.
        RecordingPrinter printer;
        QVERIFY(printer.PrintLine(QStringLiteral("page 1")));
        QVERIFY(printer.NewPage());
        QCOMPARE(printer.sending.pages.size(), 1);
        printer.KillDoc();
        QCOMPARE(printer.aborted, 1);
        QVERIFY(printer.sending.pages.isEmpty());
        QVERIFY(printer.EndDoc());
        QVERIFY(printer.delivered.isEmpty());
    }

    // Given up when it was about to go out: the rest is dropped as it comes, and nothing is sent.
    void aWithdrawnDocumentPrintsNothing()
    {
        RecordingPrinter printer;
        printer.withdraw = true;
        QVERIFY(printer.PrintLine(QStringLiteral("page 1")));
        // Asking for withdrawal has no effect while page 1 is still being filled; it is decided
        // when NewPage makes that page ready to go.
        QVERIFY(!printer.Withdrawn());
        QVERIFY(printer.NewPage());
        QVERIFY(printer.Withdrawn());
        QVERIFY(printer.PrintLine(QStringLiteral("page 2")));
        QVERIFY(printer.NewPage());
        // Callers need not notice the withdrawal: printing keeps succeeding and pages keep being
        // numbered. EndDoc also succeeds and clears the state, so the next document is not taken
        // as withdrawn.
        QCOMPARE(printer.Page(), 3);
        QVERIFY(printer.EndDoc());
        QVERIFY(!printer.Withdrawn());
        QVERIFY(printer.delivered.isEmpty());
        QVERIFY(printer.sending.pages.isEmpty());
    }
};

// Font measuring in Qt needs a QGuiApplication, which this macro creates and QTEST_GUILESS_MAIN
// does not.
QTEST_MAIN(TestPrinter)
#include "test_printer.moc"
