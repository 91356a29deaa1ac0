/*
 * Checks how a log entry becomes one line of a day's log and how such a line is read back.
 * FormatLogLine's output is compared byte for byte and then fed to ParseLogLine, while broken, cut
 * or oddly quoted lines go through the parser alone. The parser answers with an optional entry, so
 * a test can tell a line that is refused from one whose readable part is kept. Qt Test pairs a
 * function ending in _data with the test of the same name and runs that test once per row. Text
 * decoding and day file names are checked at the end, and no test depends on another.
 */
#include "logbook/LogEntry.h"
#include "logbook/LogFiles.h"

#include <QTest>

// Lets LogEntry be a column type in the test tables, whose cells Qt stores by metatype. It has to
// stand at file scope, ahead of the first column that uses it.
Q_DECLARE_METATYPE(LogEntry)

class TestLogEntry : public QObject {
    Q_OBJECT
private slots:
    // Date, time, code and the three texts are quoted, while the flag is a bare number. The texts
    // keep their own leading and trailing blanks, so that joined together they read as one
    // message.
    void linesAreByteExact_data()
    {
        QTest::addColumn<LogEntry>("entry");
        QTest::addColumn<QByteArray>("line");
        const QString d = QStringLiteral("2/4/2004");
        QTest::newRow("ST") << LogEntry{d, "14:05", "ST", 0, "Start program", "", ""}
                            << QByteArray("\"2/4/2004\",\"14:05\",\"ST\",0,\"Start program\",\"\",\"\"\r\n");
        QTest::newRow("EX") << LogEntry{d, "23:59", "EX", 0, "Exit program", "", ""}
                            << QByteArray("\"2/4/2004\",\"23:59\",\"EX\",0,\"Exit program\",\"\",\"\"\r\n");
        // Commas inside quotes are part of the text. Splitting this line at plain commas would
        // give nine pieces instead of seven: one extra comma lies in "Unit 7, gate" and one at the
        // start of the last text.
        QTest::newRow("SA set")
            << LogEntry{d, "09:00", "SA", 1, "Alarm set for ", "Unit 7, gate", ", expires at 09:20"}
            << QByteArray(
                   "\"2/4/2004\",\"09:00\",\"SA\",1,\"Alarm set for \",\"Unit 7, gate\",\", expires at 09:20\"\r\n");
        QTest::newRow("CA") << LogEntry{d, "09:05", "CA", 0, "Alarm canceled for ", "Coffee", ""}
                            << QByteArray(
                                   "\"2/4/2004\",\"09:05\",\"CA\",0,\"Alarm canceled for \",\"Coffee\",\"\"\r\n");
        QTest::newRow("EA") << LogEntry{d, "09:20", "EA", 1, "Alarm Expired for ", "Unit 7, gate", ""}
                            << QByteArray(
                                   "\"2/4/2004\",\"09:20\",\"EA\",1,\"Alarm Expired for \",\"Unit 7, gate\",\"\"\r\n");
        QTest::newRow("SA reset")
            << LogEntry{d, "09:21", "SA", 1, "Alarm acknowleged, reset for ", "Unit 7", ", expires at 09:36, Mile 14"}
            << QByteArray("\"2/4/2004\",\"09:21\",\"SA\",1,\"Alarm acknowleged, reset for \",\"Unit 7\",\", expires at "
                          "09:36, Mile 14\"\r\n");
        // The two blanks at the end of the first text must survive in both directions; neither
        // side may trim or collapse them.
        QTest::newRow("SA terminated")
            << LogEntry{d, "09:22", "SA", 0, "Alarm acknowledged, terminated for  ", "Tea", ""}
            << QByteArray("\"2/4/2004\",\"09:22\",\"SA\",0,\"Alarm acknowledged, terminated for  \",\"Tea\",\"\"\r\n");
        QTest::newRow("NT")
            << LogEntry{d, "10:00", "NT", 1, "Unit 7: ", "Called in, all well", " (10:00)"}
            << QByteArray("\"2/4/2004\",\"10:00\",\"NT\",1,\"Unit 7: \",\"Called in, all well\",\" (10:00)\"\r\n");
        // The minus sign is written as it is, and empty texts still get their pair of quotes, so
        // the line keeps seven fields.
        QTest::newRow("negative flag") << LogEntry{d, "10:00", "NT", -1, "", "", ""}
                                       << QByteArray("\"2/4/2004\",\"10:00\",\"NT\",-1,\"\",\"\",\"\"\r\n");
        // The file is written as UTF-8: ë becomes C3 AB and Ö becomes C3 96. The hex escapes end
        // where they should because ':' and 'l' are no hex digits.
        QTest::newRow("non-ASCII as UTF-8")
            << LogEntry{d, "10:00", "NT", 0, "Zoë: ", "Ölweg", ""}
            << QByteArray("\"2/4/2004\",\"10:00\",\"NT\",0,\"Zo\xc3\xab: \",\"\xc3\x96lweg\",\"\"\r\n");
    }
    void linesAreByteExact()
    {
        QFETCH(LogEntry, entry);
        QFETCH(QByteArray, line);
        QCOMPARE(FormatLogLine(entry), line);
        // A refused line turns into a default entry here, so it fails the comparison instead of
        // reading an empty optional.
        QCOMPARE(ParseLogLine(line).value_or(LogEntry{}), entry);
    }

    // Quotes inside a text are neither doubled nor escaped in the file, so a quote alone does not
    // end a text. In the first row the quotes around hi touch no comma, unlike the quote, comma,
    // quote sequence between two fields.
    void embeddedQuoteIsRecovered_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("quote in the subject")
            << QByteArray("\"2/4/2004\",\"10:00\",\"NT\",0,\"Unit 7: \",\"say \"hi\" twice\",\" (10:00)\"\r\n")
            << QStringList{"Unit 7: ", "say \"hi\" twice", " (10:00)"};
        // Here a comma comes shortly before an inner quote, but a blank lies between them, so the
        // text goes on. The line also lacks CR LF, which the parser has to accept.
        QTest::newRow("quote in the tail")
            << QByteArray("\"2/4/2004\",\"08:36\",\"SA\",1,\"Alarm acknowleged, reset for \",\"Unit 12\",\", expires "
                          "at 08:51, \"quarry\" gate\"")
            << QStringList{"Alarm acknowleged, reset for ", "Unit 12", ", expires at 08:51, \"quarry\" gate"};
        // With an odd number of quotes in the line, pairing them up would go wrong. Only what
        // surrounds a quote can tell that the one after the 6 is text.
        QTest::newRow("a lone quote") << QByteArray("\"2/4/2004\",\"10:00\",\"NT\",0,\"\",\"6\" pipe\",\"\"")
                                      << QStringList{"", "6\" pipe", ""};
    }
    void embeddedQuoteIsRecovered()
    {
        QFETCH(QByteArray, line);
        QFETCH(QStringList, texts);
        const std::optional<LogEntry> entry = ParseLogLine(line);
        QVERIFY(entry.has_value());
        // The inner parentheses keep the commas in the braces from being taken as separators of
        // macro arguments.
        QCOMPARE((QStringList{entry->text1, entry->text2, entry->text3}), texts);
    }

    void brokenLinesGiveNoEntry_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("garbage") << QByteArray("\x01\xff\xfe garbage \x80\x81");
        QTest::newRow("cut in the date") << QByteArray("\"2/4/20");
        // A complete date is not enough for an entry, but a date with part of a time is, as the
        // first row of the cut lines shows.
        QTest::newRow("the date alone") << QByteArray("\"2/4/2004\"");
        // Stray quotes are tolerated in the three texts, not in the fields before them.
        QTest::newRow("a quote inside the time") << QByteArray("\"2/4/2004\",\"10\"00\",\"ST\",0,\"a\",\"b\",\"c\"");
        QTest::newRow("texts not quoted") << QByteArray("\"2/4/2004\",\"10:00\",\"ST\",0,a,b,c");
        QTest::newRow("flag not a number") << QByteArray("\"2/4/2004\",\"10:00\",\"ST\",x,\"a\",\"b\",\"c\"");
        // 70000 is above 65535, so it fits no 16-bit number, signed or not. The line is refused
        // rather than the flag being wrapped or clamped.
        QTest::newRow("flag beyond 16 bits") << QByteArray("\"2/4/2004\",\"10:00\",\"ST\",70000,\"a\",\"b\",\"c\"");
        QTest::newRow("unquoted date") << QByteArray("2/4/2004,\"10:00\",\"ST\",0,\"a\",\"b\",\"c\"");
    }
    void brokenLinesGiveNoEntry()
    {
        QFETCH(QByteArray, line);
        QVERIFY(!ParseLogLine(line).has_value());
    }

    // One entry must stay one line, so a CR or LF in a text is replaced by a blank when written.
    // It goes character by character: CR LF gives two blanks, and breaks at the ends give blanks
    // that are not trimmed.
    void lineBreaksInTextsBecomeBlanks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::newRow("CR LF") << "first\r\nsecond"
                               << "first  second";
        QTest::newRow("LF") << "first\nsecond"
                            << "first second";
        QTest::newRow("CR") << "first\rsecond"
                            << "first second";
        QTest::newRow("at the ends") << "\nmiddle\r"
                                     << " middle ";
    }
    void lineBreaksInTextsBecomeBlanks()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        const QByteArray line = FormatLogLine({"2/4/2004", "10:00", "NT", 0, text, text, text});
        // One LF and one CR in the whole line, together with the check of its end, prove that the
        // terminator is the only line break left.
        QCOMPARE(line.count('\n'), 1);
        QCOMPARE(line.count('\r'), 1);
        QVERIFY(line.endsWith("\r\n"));
        const LogEntry read = ParseLogLine(line).value_or(LogEntry{});
        QCOMPARE((QStringList{read.text1, read.text2, read.text3}), (QStringList{written, written, written}));
    }

    // A line that breaks off after the date still gives an entry. Fields that were not reached
    // keep their defaults, an empty text or a flag of 0, and a field cut in the middle keeps the
    // part that is there.
    void cutLinesKeepWhatTheyHold_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<LogEntry>("entry");
        const QString d = QStringLiteral("2/4/2004");
        QTest::newRow("cut in the time") << QByteArray("\"2/4/2004\",\"10:0") << LogEntry{d, "10:0", "", 0, "", "", ""};
        QTest::newRow("cut after the code")
            << QByteArray("\"2/4/2004\",\"10:00\",\"NT\",") << LogEntry{d, "10:00", "NT", 0, "", "", ""};
        QTest::newRow("cut after the flag")
            << QByteArray("\"2/4/2004\",\"10:00\",\"SA\",1,") << LogEntry{d, "10:00", "SA", 1, "", "", ""};
        // The text has no closing quote, so it runs to the end of the line, but the CR LF is not
        // taken into it.
        QTest::newRow("cut in the first text") << QByteArray("\"2/4/2004\",\"10:00\",\"ST\",0,\"Start pro\r\n")
                                               << LogEntry{d, "10:00", "ST", 0, "Start pro", "", ""};
        QTest::newRow("a message broken over two lines")
            << QByteArray("\"2/4/2004\",\"10:00\",\"NT\",1,\"Unit 7: \",\"first line\r\n")
            << LogEntry{d, "10:00", "NT", 1, "Unit 7: ", "first line", ""};
        QTest::newRow("cut in the tail")
            << QByteArray("\"2/4/2004\",\"09:00\",\"SA\",1,\"Alarm set for \",\"Unit 7\",\", expires at 09")
            << LogEntry{d, "09:00", "SA", 1, "Alarm set for ", "Unit 7", ", expires at 09"};
        QTest::newRow("the last text missing") << QByteArray("\"2/4/2004\",\"10:00\",\"ST\",0,\"Start program\",\"\"")
                                               << LogEntry{d, "10:00", "ST", 0, "Start program", "", ""};
        QTest::newRow("cut after a closing quote")
            << QByteArray("\"2/4/2004\",\"10:00\",\"NT\",0,\"a\",\"b\"") << LogEntry{d, "10:00", "NT", 0, "a", "b", ""};
        // The last quote opens the second text and nothing follows, so that text is empty. In the
        // row above, the same position holds a finished text.
        QTest::newRow("cut after a separator")
            << QByteArray("\"2/4/2004\",\"10:00\",\"NT\",0,\"a\",\"") << LogEntry{d, "10:00", "NT", 0, "a", "", ""};
    }
    void cutLinesKeepWhatTheyHold()
    {
        QFETCH(QByteArray, line);
        QFETCH(LogEntry, entry);
        QCOMPARE(ParseLogLine(line).value_or(LogEntry{}), entry);
    }

    // Bytes that are not valid UTF-8 are read as Windows-1252: E9 is é, 93 and 94 are curly quotes
    // and 80 is the euro sign. The literal is split before the 5, which would otherwise be read as
    // a further digit of the hex escape.
    void olderFilesReadAsWindows1252()
    {
        QCOMPARE(DecodeLogText("Caf\xe9 \x93ok\x94 \x80"
                               "5"),
                 QString::fromUtf8("Café “ok” €5"));
        // C3 A9 is valid UTF-8 and must stay one é, not turn into the two characters that
        // Windows-1252 would give.
        QCOMPARE(DecodeLogText("Caf\xc3\xa9"), QString::fromUtf8("Café"));
    }

    // An invalid QDate stands for a name that gives no day. Eight digits are not enough: 20230229
    // has the right shape, but 2023 had no February 29.
    void fileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QDate>("day");
        QTest::newRow("plain") << "20040204.log" << QDate(2004, 2, 4);
        QTest::newRow("leap day") << "20240229.log" << QDate(2024, 2, 29);
        QTest::newRow("no leap day") << "20230229.log" << QDate();
        QTest::newRow("letters") << "notes.log" << QDate();
        QTest::newRow("month 13") << "20041301.log" << QDate();
        QTest::newRow("short") << "2004.log" << QDate();
    }
    void fileNames()
    {
        QFETCH(QString, name);
        QFETCH(QDate, day);
        QCOMPARE(DayOfLogFileName(name).value_or(QDate()), day);
        // Only a real day can be turned back into a name; for those the two functions must be each
        // other's inverse.
        if (day.isValid())
            QCOMPARE(LogFileName(day), name);
    }
};

// No window is needed, so the test runs without a display. The moc include below is required
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestLogEntry)
#include "test_logentry.moc"
