/*
 * Checks the year's sunrise and sunset table in both its forms, the RTF file from SunTableRtf and
 * the tab-separated print lines from SunTablePrintLines, along with the zone labels shown in their
 * headings. The table tests build a request with Place, change what they need and compare lines or
 * cells by position, so one more header line would shift the indexes used here. Where rowForms
 * needs times, it takes them from ComputeSunTimes for the same place and day, so it pins the
 * layout and not the astronomy.
 */
#include "sun/SunTable.h"
#include "sun/SunTimes.h"

#include <QDate>
#include <QRegularExpression>
#include <QTest>

namespace {

// The minutes are fixed at 30 for latitude and 0 for longitude, so a test that computes its own
// expected times must pass the same values. The year is text and is printed as given: " 2004" with
// its leading blank comes out as "Year =  2004" with two blanks.
SunTableRequest Place(const QString& year, int latDeg = 45, int longDeg = 75, int zoneHours = 5)
{
    SunTableRequest r;
    r.location = QStringLiteral("Local");
    r.latDegrees = latDeg;
    r.latMinutes = 30;
    r.longDegrees = longDeg;
    r.longMinutes = 0;
    r.zoneHours = zoneHours;
    r.yearText = year;
    return r;
}

QList<QByteArray> Lines(const QByteArray& rtf)
{
    // Only the line feed is removed. Each line keeps its carriage return, which is why the
    // expected lines end in \r.
    QList<QByteArray> lines = rtf.split('\n');
    lines.removeLast(); // after the last line end
    return lines;
}

// The left and right dates of each table row of the view file.
QList<QPair<QString, QString>> RowDates(const QByteArray& rtf)
{
    // Takes both row forms: the full one with \pard\plain at size 10 and the short one at size 8.
    // The left date must be there, but the right one may match as empty. Header lines do not match
    // and so are skipped.
    static const QRegularExpression row(
        QStringLiteral("^\\\\par(?:\\\\pard\\\\plain)?\\\\f2\\\\fs(?:10|8) (\\d+/\\d+)\\\\f0\\\\tab .*\\\\f2\\\\tab "
                       "(\\d*/?\\d*)\\\\f0\\\\tab "));
    QList<QPair<QString, QString>> dates;
    for (const QByteArray& line : Lines(rtf)) {
        const QRegularExpressionMatch m = row.match(QString::fromLatin1(line));
        if (m.hasMatch())
            dates.append({m.captured(1), m.captured(2)});
    }
    return dates;
}

QString MonthDay(QDate d) { return QStringLiteral("%1/%2").arg(d.month()).arg(d.day()); }

} // namespace

class TestSunTable : public QObject {
    Q_OBJECT
private slots:
    void fileHeaderLines();
    void rowForms();
    void blocksOfForty_data();
    void blocksOfForty();
    void locationIsEscaped();
    void zoneLabels_data();
    void zoneLabels();
    void printedTitleAndHeading();
    void printedRows_data();
    void printedRows();
    void printedCellsOmitSunsetAsSpecified();
};

void TestSunTable::fileHeaderLines()
{
    SunTableRequest r = Place(QStringLiteral(" 2004"));
    // A negative longitude keeps its minus sign and the letter W. The sign takes the place of the
    // blank that stands before a positive number, as in "Lat =  45".
    r.longDegrees = -75;
    const QList<QByteArray> lines = Lines(SunTableRtf(r));
    const QList<QByteArray> expected = {
        "{\\rtf1\\ansi\\deff0\\deftab5000{\\fonttbl{\\f0\\fswiss MS Sans Serif;}{\\f1\\froman\\fcharset2 "
        "Symbol;}{\\f2\\fswiss System;}}\r",
        "{\\colortbl\\red0\\green0\\blue0;}\r",
        "\\deftab5000\r",
        "\\deflang1033\\pard\\plain\\f2\\fs20 Sunrise/Sunset Table for: Local\r",
        "\\par Lat =  45 : 30 N   Long = -75 : 0 W\r",
        "\\par Year =  2004   All times are: EST/CDT\r",
        "\\par \r",
        "\\par \\ul Date     Rise     Set     Date     Rise      Set    \\ul0\\f1\r",
    };
    QCOMPARE(lines.mid(0, expected.size()), expected);
    QCOMPARE(lines.last(), QByteArray("\\par }\r"));
}

void TestSunTable::rowForms()
{
    const SunTableRequest ny = Place(QStringLiteral(" 2001"));
    const SunTimes jan1 = ComputeSunTimes(45, 30, "N", 75, 0, "W", 5, QDate(2001, 1, 1));
    const SunTimes feb10 = ComputeSunTimes(45, 30, "N", 75, 0, "W", 5, QDate(2001, 2, 10));
    const QByteArray normal = "\\par\\pard\\plain\\f2\\fs10 1/1\\f0\\tab " + jan1.sunrise.toLatin1() + "\\tab " +
        jan1.sunset.toLatin1() + "\\f2\\tab 2/10\\f0\\tab " + feb10.sunrise.toLatin1() + "\\tab " +
        feb10.sunset.toLatin1() + "\r";
    // Index 8 is the first row after the eight header lines. It pairs 1 January with the day 40
    // days later, 10 February.
    QCOMPARE(Lines(SunTableRtf(ny)).at(8), normal);

    // In the polar night the left sunset and its tab are left out.
    const SunTableRequest north = Place(QStringLiteral(" 2003"), 70, 150, 9);
    // Only the left half of the row is shortened. At 70:30 N the sun is back by 10 February, so
    // the right half still has both times.
    const SunTimes feb10North = ComputeSunTimes(70, 30, "N", 150, 0, "W", 9, QDate(2003, 2, 10));
    const QByteArray polar = "\\par\\f2\\fs8 1/1\\f0\\tab Down all day\\f2\\tab 2/10\\f0\\tab " +
        feb10North.sunrise.toLatin1() + "\\tab " + feb10North.sunset.toLatin1() + "\r";
    QCOMPARE(Lines(SunTableRtf(north)).at(8), polar);
}

void TestSunTable::blocksOfForty_data()
{
    QTest::addColumn<int>("year");
    QTest::newRow("common year") << 2001;
    QTest::newRow("leap year") << 2004;
}

void TestSunTable::blocksOfForty()
{
    QFETCH(int, year);
    const QList<QPair<QString, QString>> rows = RowDates(SunTableRtf(Place(QLatin1Char(' ') + QString::number(year))));
    QCOMPARE(rows.at(0), qMakePair(QStringLiteral("1/1"), QStringLiteral("2/10")));
    // A block has 40 days on the left and the next 40 on the right, so each block uses up 80 days
    // and row 40 starts at 1 January plus 80. In 2001 that passes 31 days of January, 28 of
    // February and 21 of March, giving 22 March; a leap year gives 21 March.
    QCOMPARE(rows.at(40).first, MonthDay(QDate(year, 1, 1).addDays(80)));
    QCOMPARE(rows.at(80).first, MonthDay(QDate(year, 1, 1).addDays(160)));
    if (!QDate::isLeapYear(year)) {
        QCOMPARE(rows.at(40).first, QStringLiteral("3/22"));
        QCOMPARE(rows.at(80).first, QStringLiteral("6/10"));
    }

    // Every day of the year once, and nothing else.
    QStringList listed;
    for (const auto& [left, right] : rows) {
        listed << left;
        if (!right.isEmpty())
            listed << right;
    }
    QStringList days;
    for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1))
        days << MonthDay(d);
    // Reading left and right in turn does not give date order, so both lists are sorted as text,
    // which is enough to compare them. A day listed twice still fails, as it stays in the list
    // twice.
    listed.sort();
    days.sort();
    QCOMPARE(listed, days);
}

void TestSunTable::locationIsEscaped()
{
    SunTableRequest r = Place(QStringLiteral(" 2001"));
    r.location = QStringLiteral("Camp {North}\\Köln");
    QCOMPARE(
        Lines(SunTableRtf(r)).at(3),
        QByteArray("\\deflang1033\\pard\\plain\\f2\\fs20 Sunrise/Sunset Table for: Camp \\{North\\}\\\\K\\u246?ln\r"));
}

void TestSunTable::zoneLabels_data()
{
    QTest::addColumn<int>("hours");
    QTest::addColumn<QString>("label");
    // An hour count can mean standard time in one zone or daylight time in the next one west,
    // hence the double labels: 5 hours is EST or CDT. Counts without a label, negative ones
    // included, give an empty string.
    const QList<QPair<int, QString>> table = {
        {0, "GMT"},  {4, "EDT"},  {5, "EST/CDT"}, {6, "CST/MDT"}, {7, "MST/PDT"}, {8, "PST/ADT"}, {9, "AST/YST"},
        {10, "HST"}, {11, "BST"}, {-1, ""},       {1, ""},        {3, ""},        {12, ""}};
    for (const auto& [hours, label] : table)
        QTest::addRow("%d", hours) << hours << label;
}

void TestSunTable::zoneLabels()
{
    QFETCH(int, hours);
    QFETCH(QString, label);
    QCOMPARE(SunZoneLabel(hours), label);
}

void TestSunTable::printedTitleAndHeading()
{
    const QStringList lines = SunTablePrintLines(Place(QStringLiteral(" 2004"), 45, 75, 4));
    QCOMPARE(lines.at(0), QString());
    QCOMPARE(lines.at(1),
             QStringLiteral(
                 "Sunrise/Sunset Table for: Local  Lat = 45:30N   Long = 75:0W   Year =  2004   All times are: EDT"));
    QCOMPARE(lines.at(2), QString());
    QCOMPARE(lines.at(3),
             QStringLiteral("Date\tRise\tSet\t Date\tRise\tSet\t Date\tRise\tSet\t Date\tRise\tSet\t Date\tRise\tSet"));
    // Five groups with two tabs inside each make 10, and the four joints between groups make 14.
    QCOMPARE(lines.at(3).count(u'\t'), 14);
}

void TestSunTable::printedRows_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("lastRowFirstDay");
    QTest::addColumn<QString>("lastRowFifthDay");
    // 365 days in five columns make 73 full rows, and the last row starts with day 73, 14 March.
    // In a leap year day 366 needs row 74, where only the fifth cell has a date.
    QTest::newRow("common year") << 2001 << 73 << "3/14"
                                 << "12/31";
    QTest::newRow("leap year: 31 December on a row of its own") << 2004 << 74 << ""
                                                                << "12/31";
}

void TestSunTable::printedRows()
{
    QFETCH(int, year);
    QFETCH(int, rows);
    QFETCH(QString, lastRowFirstDay);
    QFETCH(QString, lastRowFifthDay);
    const QStringList lines = SunTablePrintLines(Place(QLatin1Char(' ') + QString::number(year)));
    // Four lines come before the rows: a blank, the title, a blank and the heading.
    QCOMPARE(lines.size(), 4 + rows);
    const QStringList cells = lines.last().split(QStringLiteral("| "));
    QCOMPARE(cells.size(), 6); // before the first cell, then five cells
    QVERIFY(lines.last().endsWith(QStringLiteral(" |")));
    QCOMPARE(cells.at(1).section(u'\t', 0, 0), lastRowFirstDay);
    QCOMPARE(cells.at(5).section(u'\t', 0, 0), lastRowFifthDay);
    // Row index 72 is the last full row of a leap year. Its first cell is day 73, which 29
    // February moves back to 13 March.
    if (QDate::isLeapYear(year))
        QCOMPARE(lines.at(4 + 72).section(u'\t', 0, 0), QStringLiteral("| 3/13"));
}

void TestSunTable::printedCellsOmitSunsetAsSpecified()
{
    // At 70 N in 2003: 1 January is down all day; the second column's 15 March
    // rises and sets; the midsummer columns are up all day.
    const QStringList lines = SunTablePrintLines(Place(QStringLiteral(" 2003"), 70, 150, 9));
    const QString firstRow = lines.at(4);
    QVERIFY2(firstRow.startsWith(QStringLiteral("| 1/1\tDown all day\t| 3/15\t")), qPrintable(firstRow));

    // Row 0 of column 3 is 27 May, column 4 is 8 August: both up all day at 70 N.
    int upRow = -1;
    // Looks for the first row whose second column has reached the midnight sun. That column starts
    // on 15 March, so this happens some way down the table. The third cell of the same row is 73
    // days later and must still be up all day for the last check to hold.
    for (int i = 4; i < lines.size(); ++i) {
        if (lines.at(i).split(QStringLiteral("| ")).at(2).contains(QLatin1String("Up all day"))) {
            upRow = i;
            break;
        }
    }
    // Stays -1 when no such row exists; stopping here keeps lines.at from being called with it.
    QVERIFY(upRow > 0);
    const QStringList cells = lines.at(upRow).split(QStringLiteral("| "));
    // The second cell drops the empty sunset and its tab, the others keep them.
    QVERIFY2(cells.at(2).endsWith(QStringLiteral("\tUp all day\t")), qPrintable(cells.at(2)));
    QVERIFY2(cells.at(3).endsWith(QStringLiteral("\tUp all day\t\t")), qPrintable(cells.at(3)));
}

QTEST_APPLESS_MAIN(TestSunTable)
#include "test_suntable.moc"
