/*
 * Checks LoadRtf(), which fills a QTextDocument from RTF bytes, for the plain text it yields and
 * for the fonts, sizes and styles of the runs. The rows of text_data() feed one comparison in
 * text(), while Fragments() flattens a block's formatting into strings for the font tests. The
 * tests load into documents of their own, so none depends on another.
 */
#include "platform/dialogs/RtfReader.h"

#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// The font numbers in the tests resolve against this table: f0 is MS Sans Serif, f2 is System. The
// outer group stays open, so the text appended must close it.
const QByteArray LogbookHeader =
    "{\\rtf1\\ansi\\deff0\\deftab5000{\\fonttbl{\\f0\\fswiss MS Sans Serif;}{\\f1\\froman\\fcharset2 "
    "Symbol;}{\\f2\\fswiss System;}}\r\n"
    "{\\colortbl\\red0\\green0\\blue0;}\r\n\\deftab5000\r\n\\deflang1033\\pard\\plain\\f2\\fs20 \r\n";

// The fragments of a block as "family/points/text".
QStringList Fragments(const QTextBlock& block)
{
    QStringList out;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        const QStringList families = f.charFormat().fontFamilies().toStringList();
        out << QStringLiteral("%1/%2/%3").arg(families.value(0)).arg(f.charFormat().fontPointSize()).arg(f.text());
    }
    return out;
}

} // namespace

class TestRtfReader : public QObject {
    Q_OBJECT
private slots:
    void text_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("plain");
        QTest::newRow("logbook view") << LogbookHeader +
                "\\par\\pard\\plain\\f0\\fs10 09:00--Alarm set for \\f2 Unit 7\\f0 , expires at 09:20\r\n\\par }\r\n"
                                      << "\n09:00--Alarm set for Unit 7, expires at 09:20\n";
        QTest::newRow("escapes") << QByteArray("{\\rtf1 a\\\\b \\{c\\} caf\\'e9 \\u8364?5 \\u-3?}")
                                 << QString::fromUtf8("a\\b {c} café €5 \uFFFD");
        QTest::newRow("tabs") << QByteArray("{\\rtf1 Jan 1\\tab 07:51\\tab 16:02}") << "Jan 1\t07:51\t16:02";
        QTest::newRow("skipped groups")
            << QByteArray("{\\rtf1{\\*\\generator Some Writer;}{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}shown}")
            << "shown";
        // One space ends a control word and is not text; of the two after \lang1033 the second is
        // kept.
        QTest::newRow("unknown words pass")
            << QByteArray("{\\rtf1\\viewkind4\\uc1 kept\\lang1033  text}") << "kept text";
        QTest::newRow("line ends in the source are not text")
            << QByteArray("{\\rtf1 one\r\ntwo\\par\r\nthree}") << "onetwo\nthree";
        QTest::newRow("cut short") << QByteArray("{\\rtf1 partial \\'e") << "partial ";
        // The surplus brace is passed over and reading goes on, so b still arrives.
        QTest::newRow("unbalanced close") << QByteArray("{\\rtf1 a}}b}") << "ab";
    }
    void text()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, plain);
        QTextDocument document;
        LoadRtf(rtf, document, QStringLiteral("Arial"));
        QCOMPARE(document.toPlainText(), plain);
    }

    void fontsAndSizesFollowTheFontTable()
    {
        QTextDocument document;
        LoadRtf(LogbookHeader + "\\par\\pard\\plain\\f0\\fs10 09:00--Set \\f2 Unit 7\\f0  tail\r\n\\par }\r\n",
                document, QStringLiteral("Arial"));
        QCOMPARE(document.defaultFont().family(), QStringLiteral("Arial"));
        // Block 0 is the empty one before the first \par. \fs counts half points, so \fs10 gives
        // 5, and the size outlasts a change of font.
        QCOMPARE(Fragments(document.findBlockByNumber(1)),
                 (QStringList{"MS Sans Serif/5/09:00--Set ", "System/5/Unit 7", "MS Sans Serif/5/ tail"}));
    }

    void smallSizesAreRaisedToTheMinimum()
    {
        QTextDocument document;
        LoadRtf("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\plain\\fs10 small\\fs28  big}", document, QStringLiteral("Arial"), 8);
        // \fs10 is 5 points and is raised to 8; \fs28 is 14 and stays.
        QCOMPARE(Fragments(document.firstBlock()), (QStringList{"Arial/8/small", "Arial/14/ big"}));
    }

    void underlineAndBold()
    {
        QTextDocument document;
        LoadRtf("{\\rtf1 \\ul under\\ul0  \\b bold\\b0  plain}", document, QStringLiteral("Arial"));
        QTextBlock block = document.firstBlock();
        auto it = block.begin();
        QVERIFY(it.fragment().charFormat().fontUnderline());
        QCOMPARE(it.fragment().text(), QStringLiteral("under"));
        // Two steps, because the space between the words is a run of its own, neither underlined
        // nor bold.
        ++it;
        ++it;
        QCOMPARE(it.fragment().text(), QStringLiteral("bold"));
        QCOMPARE(it.fragment().charFormat().fontWeight(), int(QFont::Bold));
    }

    void loadingReplacesWhatWasShown()
    {
        QTextDocument document;
        document.setPlainText(QStringLiteral("Log not available for this date"));
        LoadRtf("{\\rtf1 new}", document, QStringLiteral("Arial"));
        QCOMPARE(document.toPlainText(), QStringLiteral("new"));
    }
};

QTEST_MAIN(TestRtfReader)
#include "test_rtfreader.moc"
