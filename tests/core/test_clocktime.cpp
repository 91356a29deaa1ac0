/*
 * Checks the clock arithmetic and the texts made from it: the displayed time with its minute
 * offset, the row of zone clocks, the daylight flag, the zone notice, the caption, and the reading
 * and writing of dates. Each table function ending in _data feeds the test of the same name one
 * row at a time, and the expected results are literal values, not recomputed ones. Tests that need
 * a current moment take it from a FakeClock, so no result depends on when they run. The daylight
 * test also puts a named zone in force before it builds its clock.
 */
#include "core/ClockTime.h"
#include "core/ComputerZone.h"
#include "core/DateTexts.h"
#include "support/FakeClock.h"
#include "support/LocalZone.h"
#include "support/TestEnvironment.h"

#include <QTest>

class TestClockTime : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test. The expected texts hold English day and month names and
    // AM/PM, so the locale has to be settled before any text is made.
    void initTestCase() { PinLocale(); }

    void clockNowAddsWholeMinutes_data()
    {
        QTest::addColumn<QString>("offset");
        QTest::addColumn<QDateTime>("computer");
        QTest::addColumn<QString>("expected");
        // The 30 seconds show that the text drops seconds and does not round: 00:01:30 reads
        // 00:01.
        const QDateTime justAfterMidnight(QDate(2026, 3, 1), QTime(0, 1, 30));
        QTest::newRow("no offset") << "0" << justAfterMidnight << "00:01";
        // Minute 1 less 3 is -2, which wraps round the 1440 minutes of a day to 1438, that is
        // 23:58.
        QTest::newRow("back past midnight") << "-3" << justAfterMidnight << "23:58";
        QTest::newRow("forward") << "75" << justAfterMidnight << "01:16";
        QTest::newRow("a day forward") << "1441" << justAfterMidnight << "00:02";
        // More than one day back: 1 - 3000 = -2999, and three whole days (4320) added give 1321,
        // that is 22:01. One single correction by 1440 would still leave a negative minute.
        QTest::newRow("days back") << "-3000" << justAfterMidnight << "22:01";
        // An offset that is no number gives an empty text, not the time without an offset.
        QTest::newRow("not a number") << "x" << justAfterMidnight << "";
    }
    void clockNowAddsWholeMinutes()
    {
        QFETCH(QString, offset);
        QFETCH(QDateTime, computer);
        QFETCH(QString, expected);
        FakeClock clock(computer);
        QCOMPARE(ClockTimeText(clock, offset), expected);
        // The beat's minute number stands for the same displayed minute.
        const std::optional<int> minute = DisplayedMinuteOfDay(computer.time(), offset);
        // Both functions have to refuse the same offsets: no minute number where there is no text.
        QCOMPARE(minute.has_value(), !expected.isEmpty());
        // Turns the text back into a minute of the day for the comparison: 23:58 gives 23 * 60 +
        // 58 = 1438. Without a value there is nothing to dereference.
        if (minute)
            QCOMPARE(*minute, expected.left(2).toInt() * 60 + expected.mid(3).toInt());
    }

    // ClockNow gives the full moment, so an offset that crosses midnight has to move the date as
    // well: three minutes before 00:01:30 on 1 March is 23:58:30 on 28 February.
    void clockNowKeepsComputerSecondsAndDate()
    {
        FakeClock clock(QDateTime(QDate(2026, 3, 1), QTime(0, 1, 30)));
        const std::optional<QDateTime> now = ClockNow(clock, QStringLiteral("-3"));
        QVERIFY(now.has_value());
        QCOMPARE(*now, QDateTime(QDate(2026, 2, 28), QTime(23, 58, 30)));
        // An empty offset is refused; it does not count as 0.
        QVERIFY(!ClockNow(clock, QStringLiteral("")).has_value());
    }

    void zoneClocks_data()
    {
        QTest::addColumn<QTime>("local");
        QTest::addColumn<int>("zone");
        QTest::addColumn<int>("daylight");
        QTest::addColumn<QStringList>("expected");
        // The texts come in zone order: 0 Alaska, 1 Pacific, 2 Mountain, 3 Central, 4 Eastern, 5
        // UTC. The local time belongs to the zone with the given number, so 13:05 in zone 1
        // reappears as the second text, and UTC is eight hours ahead of it.
        QTest::newRow("Pacific standard")
            << QTime(13, 5) << 1 << 0 << QStringList{"12:05", "13:05", "14:05", "15:05", "16:05", "21:05"};
        // The five North American clocks move together, so their differences stay as they were;
        // only UTC changes, from eight hours ahead to seven.
        QTest::newRow("Pacific daylight")
            << QTime(13, 5) << 1 << 1 << QStringList{"12:05", "13:05", "14:05", "15:05", "16:05", "20:05"};
        // 22:30 plus two hours is 00:30: the hours wrap at midnight and the text carries no date.
        QTest::newRow("Alaska late evening")
            << QTime(22, 30) << 0 << 0 << QStringList{"22:30", "23:30", "00:30", "01:30", "02:30", "07:30"};
        QTest::newRow("Eastern standard")
            << QTime(10, 0) << 4 << 0 << QStringList{"06:00", "07:00", "08:00", "09:00", "10:00", "15:00"};
        QTest::newRow("Eastern daylight")
            << QTime(10, 0) << 4 << 1 << QStringList{"06:00", "07:00", "08:00", "09:00", "10:00", "14:00"};
        // Counted backwards from UTC: 01:00 less nine hours is 16:00 in Alaska, less five is 20:00
        // in the East.
        QTest::newRow("UTC local, standard")
            << QTime(1, 0) << 5 << 0 << QStringList{"16:00", "17:00", "18:00", "19:00", "20:00", "01:00"};
        // UTC has no daylight time: the flag does not move its clock.
        QTest::newRow("UTC local, daylight")
            << QTime(1, 0) << 5 << 1 << QStringList{"16:00", "17:00", "18:00", "19:00", "20:00", "01:00"};
        QTest::newRow("Pacific just before midnight")
            << QTime(23, 58) << 1 << 0 << QStringList{"22:58", "23:58", "00:58", "01:58", "02:58", "07:58"};
    }
    void zoneClocks()
    {
        QFETCH(QTime, local);
        QFETCH(int, zone);
        QFETCH(int, daylight);
        QFETCH(QStringList, expected);
        // Copied into a QStringList so that a failure reports the first text that differs.
        const std::array<QString, ZoneCount> texts = ZoneClockTexts(local, zone, daylight);
        QCOMPARE(QStringList(texts.begin(), texts.end()), expected);
    }

    // A North American computer's own dates; any other follows the operator's zone's rule.
    void daylightFollowsTheComputer_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<bool>("known"); // whether the clock names its zone
        QTest::addColumn<int>("operatorZone");
        QTest::addColumn<QDateTime>("now"); // UTC
        QTest::addColumn<bool>("follow");
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("after");
        const QDateTime july(QDate(2026, 7, 14), QTime(9, 0));
        const QDateTime january(QDate(2026, 1, 14), QTime(9, 0));
        // Positions in the same zone order as the zone clocks.
        const int central = 3;
        const int utc = 5;
        // The last two columns are the daylight flag before and after the call. Here it goes from
        // off to on, which the function must also report as a change.
        QTest::newRow("Chicago in July") << QByteArray("America/Chicago") << true << central << july << true << false
                                         << true;
        QTest::newRow("Chicago in January")
            << QByteArray("America/Chicago") << true << central << january << true << true << false;
        QTest::newRow("already so") << QByteArray("America/Chicago") << true << central << july << true << true << true;
        // Mountain Time has daylight time in July, but the computer's own zone decides here, so
        // the flag is cleared.
        QTest::newRow("Phoenix has none")
            << QByteArray("America/Phoenix") << true << 2 << july << true << true << false;
        QTest::newRow("Mexico City has none since 2022")
            << QByteArray("America/Mexico_City") << true << central << july << true << true << false;
        // The clocks in Chicago go forward at 08:00 UTC on this day, so 09:00 UTC is an hour into
        // daylight time.
        QTest::newRow("an old name of the data: its own dates")
            << QByteArray("US/Central") << true << central << QDateTime(QDate(2026, 3, 8), QTime(9, 0)) << true << false
            << true;
        QTest::newRow("UTC, zone UTC: none") << QByteArray("UTC") << true << utc << july << true << true << false;
        // With following turned off the flag keeps its value, although Chicago has daylight time
        // in July.
        QTest::newRow("not followed") << QByteArray("America/Chicago") << true << central << july << false << false
                                      << false;
        // Europe begins on 29 March and ends on 25 October 2026; the US on 8 March and 1 November.
        QTest::newRow("Berlin, Central, 20 March: Central's daylight")
            << QByteArray("Europe/Berlin") << true << central << QDateTime(QDate(2026, 3, 20), QTime(12, 0)) << true
            << false << true;
        // Berlin is back on winter time since 25 October, yet the flag is set, because Central
        // Time changes only on 1 November.
        QTest::newRow("Berlin, Central, 28 October: still Central's")
            << QByteArray("Europe/Berlin") << true << central << QDateTime(QDate(2026, 10, 28), QTime(12, 0)) << true
            << false << true;
        QTest::newRow("Berlin, Central, 2 November: over")
            << QByteArray("Europe/Berlin") << true << central << QDateTime(QDate(2026, 11, 2), QTime(12, 0)) << true
            << true << false;
        // 8 March 2026, 02:00 in Chicago is 08:00 UTC; in New York 07:00 UTC.
        QTest::newRow("Berlin, Central, 07:30 UTC on 8 March: not yet")
            << QByteArray("Europe/Berlin") << true << central << QDateTime(QDate(2026, 3, 8), QTime(7, 30)) << true
            << false << false;
        // The same moment as the row before with another operator zone: 07:30 UTC is half an hour
        // past the change in New York and half an hour short of it in Chicago.
        QTest::newRow("Berlin, Eastern, 07:30 UTC on 8 March: begun")
            << QByteArray("Europe/Berlin") << true << 4 << QDateTime(QDate(2026, 3, 8), QTime(7, 30)) << true << false
            << true;
        // A computer on UTC has no daylight dates of its own to offer a Central operator, so it is
        // treated like Berlin and Central's rule applies.
        QTest::newRow("UTC, Central, July: Central's daylight")
            << QByteArray("UTC") << true << central << july << true << false << true;
        // The same moment as the first Berlin row, but with no zone name: Central's rule is not
        // applied, and Berlin's clocks have not changed yet on 20 March.
        QTest::newRow("a zone not known: the computer's own dates")
            << QByteArray("Europe/Berlin") << false << central << QDateTime(QDate(2026, 3, 20), QTime(12, 0)) << true
            << false << false;
        // Berlin has summer time in July, but the operator's zone is UTC, which has none, so the
        // flag is cleared.
        QTest::newRow("Berlin, zone UTC: none")
            << QByteArray("Europe/Berlin") << true << utc << july << true << true << false;
    }
    void daylightFollowsTheComputer()
    {
        QFETCH(QByteArray, zone);
        QFETCH(bool, known);
        QFETCH(int, operatorZone);
        QFETCH(QDateTime, now);
        QFETCH(bool, follow);
        QFETCH(bool, before);
        QFETCH(bool, after);
        // Has to come before the clock is made, since fromMSecsSinceEpoch gives local time and so
        // depends on the zone in force. It stays alive until the test ends.
        const LocalZone local(zone.constData());
        bool dayLight = before;
        // The moment is read in the zone, as the computer clock gives it.
        FakeClock clock(QDateTime::fromMSecsSinceEpoch(QDateTime(now.date(), now.time(), Qt::UTC).toMSecsSinceEpoch()));
        // Rows with known set to false leave the name as the fake clock starts out with it.
        if (known)
            clock.zoneName = QString::fromLatin1(zone);
        // The flag is passed in and changed in place, while the result says only whether it
        // changed. The call therefore has to run before the flag is compared below.
        QCOMPARE(FollowComputerDaylight(follow, operatorZone, dayLight, clock), before != after);
        QCOMPARE(dayLight, after);
    }

    void aComputerOffTheZonesTimeIsNamed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("offsetMinutes");
        QTest::addColumn<int>("operatorZone");
        QTest::addColumn<QString>("notice");
        // The notice names the computer's present offset and both offsets of the operator's zone,
        // standard first. It is given when the present offset is neither of the two.
        QTest::newRow("Berlin in winter, Central")
            << "Europe/Berlin" << 60 << 3
            << "The computer's clock is on Europe/Berlin time (UTC+1); Central Time is UTC-6 or UTC-5: the clocks "
               "would be wrong";
        QTest::newRow("Chicago in summer, Central") << "America/Chicago" << -300 << 3 << QString();
        QTest::newRow("Chicago in winter, Central") << "America/Chicago" << -360 << 3 << QString();
        // Phoenix stays at -420 minutes, UTC-7, all year. That equals Mountain standard time, so
        // there is no notice even in summer.
        QTest::newRow("Phoenix, Mountain") << "America/Phoenix" << -420 << 2 << QString();
        QTest::newRow("New York in summer, Central: an hour off")
            << "America/New_York" << -240 << 3
            << "The computer's clock is on America/New_York time (UTC-4); Central Time is UTC-6 or UTC-5: the clocks "
               "would be wrong";
        // An offset that is no whole hour is written with its minutes: 330 is 5 * 60 + 30, so
        // UTC+5:30.
        QTest::newRow("Kolkata, Alaska")
            << "Asia/Kolkata" << 330 << 0
            << "The computer's clock is on Asia/Kolkata time (UTC+5:30); Alaska Time is UTC-9 or UTC-8: the clocks "
               "would be wrong";
        QTest::newRow("UTC, zone UTC") << "Etc/UTC" << 0 << 5 << QString();
        QTest::newRow("London in summer, zone UTC")
            << "Europe/London" << 60 << 5
            << "The computer's clock is on Europe/London time (UTC+1); UTC Time is UTC+0: the clocks would be wrong";
    }
    void aComputerOffTheZonesTimeIsNamed()
    {
        QFETCH(QString, name);
        QFETCH(int, offsetMinutes);
        QFETCH(int, operatorZone);
        QFETCH(QString, notice);
        // The table counts in minutes, the function in seconds: 330 becomes 19800.
        QCOMPARE(ZoneMismatchNotice({name, offsetMinutes * 60}, operatorZone), notice);
    }

    // Once at start-up, and again only when the computer's zone or the operator's
    // changes, or their fit does; nothing while the computer's zone is not known.
    void theZoneCheckSpeaksOncePerZone()
    {
        // One object for all the calls below: each answer depends on the calls before it, so their
        // order is part of the test.
        ZoneCheck check;
        QVERIFY(check.Look({"Europe/Berlin", 3600}, 3)
                    .startsWith("The computer's clock is on Europe/Berlin time (UTC+1);"));
        QCOMPARE(check.Look({"Europe/Berlin", 3600}, 3), QString()); // said already
        QCOMPARE(check.Look({"Europe/Berlin", 7200}, 3), QString()); // Berlin's own daylight time: the same zone
        // Only the operator's zone has changed, from Central to Eastern, and that is enough for a
        // new notice.
        QVERIFY(
            check.Look({"Europe/Berlin", 7200}, 4)
                .startsWith("The computer's clock is on Europe/Berlin time (UTC+2); Eastern Time is UTC-5 or UTC-4"));
        // -18000 seconds is UTC-5, Eastern standard time, so nothing is said. This call also makes
        // the next one a change of zone.
        QCOMPARE(check.Look({"America/Chicago", -18000}, 4), QString()); // fits
        QVERIFY(!check.Look({"Europe/Berlin", 7200}, 4).isEmpty());      // back on Berlin's time: said again
        QCOMPARE(check.Look({QString(), 7200}, 3), QString());           // not known: nothing to say
        // London in winter equals UTC and fits. The next call keeps both zones and changes only
        // the offset, so it is the lost fit that brings the notice.
        QCOMPARE(check.Look({"Europe/London", 0}, 5), QString());
        QVERIFY(!check.Look({"Europe/London", 3600}, 5).isEmpty()); // London's summer does not fit UTC
    }

    void caption_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("daylight");
        QTest::addColumn<QString>("expected");
        // The day has two digits and no blank follows the comma. The words in brackets come from
        // the flag handed in beside the date.
        QTest::newRow("standard") << QDate(2004, 2, 3) << 0 << "Veltrane --Tuesday February 03,2004 [Standard Time]";
        QTest::newRow("daylight") << QDate(2026, 7, 14) << 1 << "Veltrane --Tuesday July 14,2026 [Daylight Time]";
    }
    void caption()
    {
        QFETCH(QDate, date);
        QFETCH(int, daylight);
        QFETCH(QString, expected);
        QCOMPARE(CaptionText(date, daylight), expected);
    }

    void timeOfDay_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QTime>("expected");
        QTest::newRow("interval") << "00:15" << QTime(0, 15);
        QTest::newRow("one-digit hour") << "7:05" << QTime(7, 5);
        // Hours run from 0 to 23, so 24:00 is refused and not read as midnight.
        QTest::newRow("hour 24") << "24:00" << QTime();
        QTest::newRow("minute 60") << "10:60" << QTime();
        QTest::newRow("letters") << "ab:cd" << QTime();
        QTest::newRow("empty") << "" << QTime();
    }
    void timeOfDay()
    {
        QFETCH(QString, text);
        QFETCH(QTime, expected);
        // A text without a value becomes a null QTime, which is what the refused rows expect.
        QCOMPARE(TimeOfDay(text).value_or(QTime()), expected);
    }

    void generalDateRoundTrips()
    {
        // Hour 15 is written as 3 with PM and no leading zero. The text holds whole seconds, so a
        // moment with milliseconds would not come back equal.
        const QDateTime moment(QDate(2026, 12, 18), QTime(15, 2, 52));
        const QString text = GeneralDateText(moment);
        QCOMPARE(text, QStringLiteral("12/18/2026 3:02:52 PM"));
        QCOMPARE(ReadDateTime(text).value_or(QDateTime()), moment);
    }

    void readDateTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        // A time without a date falls on 30 December 1899, day zero of OLE Automation dates.
        QTest::newRow("time alone") << "08:00" << QDateTime(QDate(1899, 12, 30), QTime(8, 0));
        QTest::newRow("iso") << "2026-12-18T08:30:00" << QDateTime(QDate(2026, 12, 18), QTime(8, 30));
        QTest::newRow("garbage") << "soon" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
    }
    void readDateTime()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        QCOMPARE(ReadDateTime(text).value_or(QDateTime()), expected);
    }
};

// Runs without a graphical application, so no display is needed. The .moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestClockTime)
#include "test_clocktime.moc"
