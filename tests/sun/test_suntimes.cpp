/*
 * Checks the sun calculation for single days and the helpers that prepare its input:
 * CheckCoordinates for the typed fields, Conversions::LeadingNumber for reading numbers out of
 * text, and ZoneHours for the hours west of Greenwich. ComputeSunTimes answers with two strings,
 * and the tests pin what each can hold: a time, "None", or an all-day text in sunrise with an
 * empty sunset. Most tests are data-driven, with a _data slot that fills the rows its partner
 * fetches by column name.
 */
#include "core/Conversions.h"
#include "sun/SunLine.h"
#include "sun/SunTimes.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

class TestSunTimes : public QObject {
    Q_OBJECT
private slots:
    void knownPlaces_data();
    void knownPlaces();
    void hemisphereLettersAreExact();
    void julianCalendarBeforeGregorianReform();
    void everyDayOfAYearGivesAWellFormedResult();
    void checkCoordinates_data();
    void checkCoordinates();
    void leadingNumber_data();
    void leadingNumber();
    void zoneHours_data();
    void zoneHours();
};

void TestSunTimes::knownPlaces_data()
{
    QTest::addColumn<int>("latDeg");
    QTest::addColumn<int>("latMin");
    QTest::addColumn<int>("longDeg");
    QTest::addColumn<int>("longMin");
    QTest::addColumn<int>("zoneHours");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("sunrise");
    QTest::addColumn<QString>("sunset");

    QTest::newRow("New York, June, EST") << 40 << 43 << 74 << 0 << 5 << QDate(2000, 6, 21) << "04:25"
                                         << "19:31";
    // One hour less from Greenwich moves both times an hour later on the clock: 04:25 becomes
    // 05:25 and 19:31 becomes 20:31.
    QTest::newRow("New York, June, EDT") << 40 << 43 << 74 << 0 << 4 << QDate(2000, 6, 21) << "05:25"
                                         << "20:31";
    QTest::newRow("New York, December") << 40 << 43 << 74 << 0 << 5 << QDate(2000, 12, 21) << "07:17"
                                        << "16:32";
    // With no event in the whole day the sunrise field carries the text and the sunset stays
    // empty.
    QTest::newRow("70 N in June") << 70 << 0 << 150 << 0 << 9 << QDate(2003, 6, 21) << "Up all day"
                                  << "";
    // Far from the zone's meridian an event can fall at the very end of the
    // local day: it is written as 24:00, not wrapped to the next day.
    QTest::newRow("sunset in the last half minute") << 45 << 0 << 92 << 17 << 2 << QDate(2001, 6, 21) << "08:22"
                                                    << "24:00";
    // The opposite case: zone 10 has its meridian at 150 W, far west of the place, so the sun runs
    // over four hours ahead of the clock and sunrise falls back to the start of the day.
    QTest::newRow("sunrise at midnight") << 45 << 0 << 86 << 41 << 10 << QDate(2001, 6, 21) << "00:00"
                                         << "15:37";
    QTest::newRow("single digits padded") << 45 << 0 << 87 << 49 << 3 << QDate(2001, 6, 21) << "07:05"
                                          << "22:42";
    // "None" marks a single missing event and differs from the empty sunset of an all-day result.
    // The place is 15 degrees west of its zone's meridian at 135 W, so solar noon comes near 13:00
    // and the late sunset passes midnight.
    QTest::newRow("rises, sets only after the day") << 69 << 0 << 150 << 0 << 9 << QDate(2004, 5, 17) << "01:58"
                                                    << "None";
    QTest::newRow("70 N in December") << 70 << 0 << 150 << 0 << 9 << QDate(2003, 12, 21) << "Down all day"
                                      << "";
}

void TestSunTimes::knownPlaces()
{
    QFETCH(int, latDeg);
    QFETCH(int, latMin);
    QFETCH(int, longDeg);
    QFETCH(int, longMin);
    QFETCH(int, zoneHours);
    QFETCH(QDate, date);
    QFETCH(QString, sunrise);
    QFETCH(QString, sunset);
    const SunTimes t = ComputeSunTimes(latDeg, latMin, "N", longDeg, longMin, "W", zoneHours, date);
    QCOMPARE(t.sunrise, sunrise);
    QCOMPARE(t.sunset, sunset);
}

void TestSunTimes::hemisphereLettersAreExact()
{
    const QDate june(2000, 6, 21);
    const SunTimes north = ComputeSunTimes(40, 43, "N", 74, 0, "W", 5, june);
    // Only a capital "S" means south; the small letter gives the northern result. June is a good
    // month for the check, as the two hemispheres then differ strongly.
    QCOMPARE(ComputeSunTimes(40, 43, "s", 74, 0, "W", 5, june).sunrise, north.sunrise);
    QVERIFY(ComputeSunTimes(40, 43, "S", 74, 0, "W", 5, june).sunrise != north.sunrise);
    // "w" reads as east: the same local times come half a day away from the zone.
    QVERIFY(ComputeSunTimes(40, 43, "N", 74, 0, "w", 5, june).sunrise != north.sunrise);
}

void TestSunTimes::julianCalendarBeforeGregorianReform()
{
    // 21 March 1582 (Julian) is 31 March in today's calendar, so its sunrise
    // comes clearly earlier than on 21 March 1584; within one calendar the
    // shift from year to year is a minute or two.
    const auto minutes = [](const QString& hhnn) { return hhnn.left(2).toInt() * 60 + hhnn.mid(3).toInt(); };
    // QDate counts in the Gregorian calendar for early years too, so reading these dates as Julian
    // is up to ComputeSunTimes. The years 1581 and 1582 lie on one side of the reform in March,
    // 1584 on the other.
    const int y1581 = minutes(ComputeSunTimes(45, 0, "N", 90, 0, "W", 6, QDate(1581, 3, 21)).sunrise);
    const int y1582 = minutes(ComputeSunTimes(45, 0, "N", 90, 0, "W", 6, QDate(1582, 3, 21)).sunrise);
    const int y1584 = minutes(ComputeSunTimes(45, 0, "N", 90, 0, "W", 6, QDate(1584, 3, 21)).sunrise);
    QVERIFY(qAbs(y1582 - y1581) <= 2);
    QVERIFY2(y1584 - y1582 >= 10, qPrintable(QStringLiteral("%1 %2").arg(y1582).arg(y1584)));
}

void TestSunTimes::everyDayOfAYearGivesAWellFormedResult()
{
    // North of the polar circle every outcome occurs in one year.
    QSet<QString> kinds;
    for (QDate d(2004, 1, 1); d.year() == 2004; d = d.addDays(1)) {
        const SunTimes t = ComputeSunTimes(69, 0, "N", 150, 0, "W", 9, d);
        if (t.sunrise.contains(QLatin1String("all day"))) {
            QVERIFY(t.sunset.isEmpty());
            kinds << t.sunrise;
        } else {
            // A day with only one event counts here too, as the missing one is written "None" and
            // is not empty.
            QVERIFY(!t.sunrise.isEmpty() && !t.sunset.isEmpty());
            kinds << QStringLiteral("events");
        }
    }
    // The sets match only if each of the three kinds came up during the year and no other all-day
    // text did.
    QCOMPARE(kinds, QSet<QString>({"Up all day", "Down all day", "events"}));
}

void TestSunTimes::checkCoordinates_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("message");
    const QString latDeg = QStringLiteral(" - Latitude degrees must be between 20 and 80\r");
    const QString latMin = QStringLiteral(" - Latitude minutes must be between 0 and 59\r");
    const QString longDeg = QStringLiteral(" - Longitude degrees must be between 80 and 180\r");
    const QString longMin = QStringLiteral(" - Longitude minutes must be between 0 and 59\r");

    // Zero latitude degrees together with zero minutes stand for a place not yet entered, so even
    // longitude minutes of 99 bring no message.
    QTest::newRow("not configured, longitude ignored") << QStringList{"0", "0", "5", "99"} << "";
    QTest::newRow("empty fields: not configured") << QStringList{"", "", "", ""} << "";
    QTest::newRow("edges pass") << QStringList{"20", "59", "180", "0"} << "";
    QTest::newRow("upper latitude edge") << QStringList{"80", "0", "80", "59"} << "";
    QTest::newRow("latitude 19") << QStringList{"19", "0", "100", "0"} << latDeg;
    // Every bad field adds its own line, in the order of the arguments, and each line ends in a
    // carriage return.
    QTest::newRow("three lines in order") << QStringList{"81", "60", "79", "0"} << latDeg + latMin + longDeg;
    QTest::newRow("every line") << QStringList{"10", "-1", "181", "60"} << latDeg + latMin + longDeg + longMin;
    // Minutes alone count as an entered place, so the zero degrees are now out of range.
    QTest::newRow("minutes only") << QStringList{"0", "30", "100", "0"} << latDeg;
    QTest::newRow("leading numbers") << QStringList{"45 N", "30'", "95abc", "7.5"} << "";
    // Text without a number reads as 0, which is below the limit of 80.
    QTest::newRow("non-numeric longitude") << QStringList{"45", "0", "west", "x"} << longDeg;
}

void TestSunTimes::checkCoordinates()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, message);
    QCOMPARE(CheckCoordinates(fields[0], fields[1], fields[2], fields[3]), message);
}

void TestSunTimes::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("plain") << "45" << 45.0;
    QTest::newRow("trailing text") << "45 N" << 45.0;
    // Blanks are passed over and do not end the number, so " 4 5" reads as 45. The first other
    // character that cannot belong to the number ends it, as the N does in "45 N".
    QTest::newRow("blanks inside") << " 4 5" << 45.0;
    QTest::newRow("negative fraction") << "-7.5x" << -7.5;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("text") << "north" << 0.0;
    QTest::newRow("leading point") << ".5" << 0.5;
}

void TestSunTimes::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    // QCOMPARE allows doubles a small relative difference, but against an expected 0.0 that leaves
    // no room, so those rows need exactly zero.
    QCOMPARE(Conversions::LeadingNumber(text), value);
}

void TestSunTimes::zoneHours_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("daylight");
    QTest::addColumn<int>("hours");
    // The sign turns round: an offset of -5 from UTC becomes 5 hours west, the form
    // ComputeSunTimes takes. Daylight time takes one hour off, giving 4, except at offset 0, where
    // the flag changes nothing.
    QTest::newRow("Eastern standard") << -5 << false << 5;
    QTest::newRow("Eastern daylight") << -5 << true << 4;
    QTest::newRow("UTC") << 0 << false << 0;
    QTest::newRow("UTC has no daylight time") << 0 << true << 0;
}

void TestSunTimes::zoneHours()
{
    QFETCH(int, offset);
    QFETCH(bool, daylight);
    QFETCH(int, hours);
    QCOMPARE(ZoneHours(offset, daylight), hours);
}

QTEST_APPLESS_MAIN(TestSunTimes)
#include "test_suntimes.moc"
