/*
 * Checks two things done with logbook text: picking out one day's entries and turning entries into
 * RTF. Read hands bytes to ReadLogEntries through an in-memory buffer and gathers what the two
 * callbacks report, so the reader cases compare plain lists. The RTF cases compare exact bytes and
 * need no reader. The default QLocale is shared by all cases: it is pinned before the first and
 * pinned again after each data row that changes it.
 */
#include "core/RtfText.h"
#include "logbook/LogEntry.h"
#include "logbook/LogbookReader.h"
#include "logbook/LogbookRtf.h"
#include "support/TestEnvironment.h"

#include <QBuffer>
#include <QScopeGuard>
#include <QTest>

namespace {

struct Reading {
    QStringList shown; // "time text2" of the wanted day's entries
    QList<QDate> seen;
};

// Both callbacks fill the result by reference, so it is complete only once ReadLogEntries has
// returned.
Reading Read(const QByteArray& contents, QDate day)
{
    QBuffer buffer;
    buffer.setData(contents);
    buffer.open(QIODevice::ReadOnly);
    Reading r;
    ReadLogEntries(
        buffer, day, [&](const LogEntry& e) { r.shown << e.time + ' ' + e.text2; },
        [&](QDate d) {
            // Keeps each date once, in the order first met, so a case can compare the list without
            // caring how often a date is reported.
            if (!r.seen.contains(d))
                r.seen << d;
        });
    return r;
}

} // namespace

class TestLogbookReader : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { PinLocale(); }

    void readsTheDaysEntriesAndSeesOtherDates()
    {
        // The foreign date stands between two wanted lines, so a reader that stopped at the first
        // other date would lose "two".
        const QByteArray file = "\"2/4/2004\",\"23:58\",\"NT\",0,\"a\",\"one\",\"\"\r\n"
                                "\"2/5/2004\",\"00:01\",\"NT\",0,\"a\",\"after midnight\",\"\"\r\n"
                                "\"2/4/2004\",\"23:59\",\"NT\",0,\"a\",\"two\",\"\"\r\n";
        const Reading r = Read(file, QDate(2004, 2, 4));
        QCOMPARE(r.shown, (QStringList{"23:58 one", "23:59 two"}));
        QCOMPARE(r.seen, (QList<QDate>{QDate(2004, 2, 4), QDate(2004, 2, 5)}));
    }

    void aDayWrittenUnderAnyLanguageIsItsDays_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("dateText");
        QTest::addColumn<bool>("ofTheDay");
        QTest::newRow("month/day, read under C") << "C"
                                                 << "2/4/2026" << true;
        QTest::newRow("C's own, read under month/day") << "en_US"
                                                       << "4 Feb 2026" << true;
        QTest::newRow("ISO") << "en_US"
                             << "2026-02-04" << true;
        // Read as month/day this would be 2 April, yet it must count for 4 February even under
        // en_US. Both 2/4/2026 and 4/2/2026 therefore belong to the wanted day, whatever the
        // locale's own order.
        QTest::newRow("day/month") << "en_US"
                                   << "4/2/2026" << true;
        QTest::newRow("day/month, two digits each") << "de_DE"
                                                    << "04/02/2026" << true;
        QTest::newRow("day.month.year") << "en_US"
                                        << "04.02.2026" << true;
        QTest::newRow("day.month.year, short") << "C"
                                               << "4.2.2026" << true;
        QTest::newRow("year/month/day") << "en_GB"
                                        << "2026/02/04" << true;
        // The year 26 has to come out as 2026, not 1926, to match the wanted day.
        QTest::newRow("two-digit year as the locale has it") << "C"
                                                             << "2/4/26" << true;
        QTest::newRow("current form") << "de_DE"
                                      << "04.02.2026" << true;
        QTest::newRow("the next day, month/day") << "de_DE"
                                                 << "2/5/2026" << false;
        // Neither order gives the wanted day here: it is 2 May or 5 February.
        QTest::newRow("the next day, day/month") << "en_US"
                                                 << "05/02/2026" << false;
        QTest::newRow("another month's name") << "en_US"
                                              << "4 Mar 2026" << false;
        QTest::newRow("another year") << "en_US"
                                      << "2/4/2025" << false;
    }
    void aDayWrittenUnderAnyLanguageIsItsDays()
    {
        QFETCH(QString, locale);
        QFETCH(QString, dateText);
        QFETCH(bool, ofTheDay);
        QLocale::setDefault(QLocale(locale));
        // A failing QCOMPARE returns early; the guard still puts the locale back for the next row.
        const auto restore = qScopeGuard([] { PinLocale(); });
        const QDate day(2026, 2, 4);
        const Reading r = Read('"' + dateText.toUtf8() + "\",\"08:00\",\"ST\",0,\"Start program\",\"\",\"\"\r\n", day);
        // The line's text2 is empty, so the expected string ends in the space that Read puts after
        // the time.
        QCOMPARE(r.shown, ofTheDay ? QStringList{"08:00 "} : QStringList());
        // For the other rows only the absence of the day is checked, not which date the reader
        // took the text for.
        if (ofTheDay)
            QCOMPARE(r.seen, QList<QDate>{day});
        else
            QVERIFY(!r.seen.contains(day));
    }

    void badLinesCostNothingElse()
    {
        QByteArray file;
        file += "\"2/4/2004\",\"08:00\",\"ST\",0,\"Start program\",\"first\",\"\"\r\n";
        // The length is given because the first byte is NUL, where a plain C string would end: 5
        // raw bytes and 12 characters make 17.
        file += QByteArray("\x00\x01\xff\xfe\x80 binary junk", 17) + "\r\n";
        // The first half is still shown, as "08:01 broken"; the half on the next line is dropped.
        file += "\"2/4/2004\",\"08:01\",\"NT\",0,\"a\",\"broken\r\n";            // a text with a line break,
        file += "message\",\"\"\r\n";                                            // from an older release
        file += "\"2/4/2004\",\"08:02\",\"ST\",x,\"a\",\"bad flag\",\"\"\r\n";   // not an entry
        file += "\"13/45/2004\",\"08:03\",\"ST\",0,\"a\",\"bad date\",\"\"\r\n"; // not a date
        file += "\"2/4/2004\",\"08:04\",\"NT\",0,\"a\",\"6\" pipe\",\"\"\r\n";   // quote inside
        file += "\n\n";
        file += "\"2/4/2004\",\"08:05\",\"ST\",0,\"Start program\",\"last, no line end\",\"\"";
        const Reading r = Read(file, QDate(2004, 2, 4));
        QCOMPARE(r.shown, (QStringList{"08:00 first", "08:01 broken", "08:04 6\" pipe", "08:05 last, no line end"}));
    }

    void rtfTemplateIsExact()
    {
        QCOMPARE(LogbookRtf::Header(),
                 QByteArray("{\\rtf1\\ansi\\deff0\\deftab5000{\\fonttbl{\\f0\\fswiss MS Sans "
                            "Serif;}{\\f1\\froman\\fcharset2 Symbol;}{\\f2\\fswiss System;}}\r\n"
                            "{\\colortbl\\red0\\green0\\blue0;}\r\n"
                            "\\deftab5000\r\n"
                            "\\deflang1033\\pard\\plain\\f2\\fs20 \r\n"));
        // Date, kind and flag do not appear in the RTF line. The time and the outer texts are set
        // in \f0, the middle text in \f2.
        const LogEntry entry{"2/4/2004", "09:00", "SA", 1, "Alarm set for ", "Unit 7", ", expires at 09:20"};
        QByteArray line;
        LogbookRtf::AppendEntryLine(line, entry);
        QCOMPARE(
            line,
            QByteArray("\\par\\pard\\plain\\f0\\fs10 09:00--Alarm set for \\f2 Unit 7\\f0 , expires at 09:20\r\n"));
        QCOMPARE(LogbookRtf::Footer(), QByteArray("\\par }\r\n"));
    }

    void rtfEscapes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("escaped");
        QTest::newRow("plain") << "Unit 7, gate" << QByteArray("Unit 7, gate");
        QTest::newRow("backslash") << "C:\\logs" << QByteArray("C:\\\\logs");
        QTest::newRow("braces") << "{north}" << QByteArray("\\{north\\}");
        QTest::newRow("accent") << QString::fromUtf8("Zoë") << QByteArray("Zo\\u235?");
        // U+20AC is 8364, below 32768, so the number stays positive.
        QTest::newRow("beyond 16 bits signed") << QString::fromUtf8("€") << QByteArray("\\u8364?");
        // RTF takes the number as signed 16 bits: 0xFFFD is 65533, and 65533 - 65536 = -3.
        QTest::newRow("high code unit") << QString(QChar(0xFFFD)) << QByteArray("\\u-3?");
    }
    void rtfEscapes()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, escaped);
        // The leading "x" shows that the text is appended and what was there is kept.
        QByteArray rtf("x");
        AppendRtfEscaped(rtf, text);
        QCOMPARE(rtf, "x" + escaped);
    }
};

QTEST_GUILESS_MAIN(TestLogbookReader)
#include "test_logbookreader.moc"
