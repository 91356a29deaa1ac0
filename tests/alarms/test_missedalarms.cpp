/*
 * Checks the functions that work out and word missed alarms, on tables of local times with no
 * watch running. MissedAlarms gets an alarm table, the last examined minute and the present
 * moment, and its list is compared in times and order; ShownMinutes, CauseOfJump and the text
 * functions are tested on their own. The gap begins after the first minute and takes in the last,
 * unless the caller says that one is checked elsewhere. Rows around the changes of daylight time
 * rest on the zone set in initTestCase.
 */
#include "alarms/MissedAlarms.h"

#include <QLocale>
#include <QTest>

#include <ctime>

namespace {

// A minute on a day of January 2026, local time.
QDateTime At(int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, 1, day), QTime(hour, minute, second));
}

// A moment of 2026 given in UTC, as local time: the only way to name a minute
// of the hour that the clock repeats as daylight time ends.
QDateTime Utc(int month, int day, int hour, int minute)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), Qt::UTC).toLocalTime();
}

// Chicago's daylight time in 2026: 8 March 02:00 is 03:00; 1 November 02:00 is 01:00 again.
QDateTime Chicago(int month, int day, int hour, int minute)
{
    // For readings that come once. The rows pass a skipped time such as 02:30 as text, because no
    // moment in this zone reads so on 8 March, and name the repeated hour through Utc.
    return QDateTime(QDate(2026, month, day), QTime(hour, minute));
}

QTime TimeOfText(const QString& hhmm) { return QTime::fromString(hhmm, QStringLiteral("HH:mm")); }

// Alarms count from 1, and AlarmCount has to be 1 as well, or the alarm would lie above the count
// and be ignored.
AlarmTableState OneAlarm(const QString& expire, bool armed, bool ringing)
{
    AlarmTableState alarms;
    alarms.AlarmCount = 1;
    AlarmRecord& a = alarms.Alarm(1);
    a.Message = QStringLiteral("Unit 7 check-in");
    a.Expire = expire;
    a.AlarmSet = armed;
    a.Ringing = ringing;
    return alarms;
}

} // namespace

class TestMissedAlarms : public QObject {
    Q_OBJECT
private slots:
    // QTest calls this once, before the test functions and their rows build a local time. The
    // locale fixes how the texts write a date, such as 1/5/2026 for 5 January.
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        // A zone with daylight time; January has none, so the plain rows read as they are written.
        qputenv("TZ", "America/Chicago");
        tzset();
    }

    // The stop minute lies outside the gap and the start minute inside it: from 13:00 to 15:00, an
    // alarm at 13:01 or 15:00 is missed and one at 13:00 or 15:01 is not. The stop minute had been
    // examined already, so telling it would ring its alarm twice.
    void missedBetweenStopAndStart_data()
    {
        QTest::addColumn<QDateTime>("stop"); // invalid: no recorded minute
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QString>("expire");
        QTest::addColumn<bool>("armed");
        QTest::addColumn<bool>("ringing");
        QTest::addColumn<QDateTime>("due");   // invalid: not missed
        QTest::addColumn<QString>("skipped"); // the time of day the clock skipped; empty: none

        const QDateTime stop = At(6, 13, 0);
        const QDateTime start = At(6, 15, 0);
        const QDateTime none;
        QTest::newRow("before the stop") << stop << start << "12:30" << true << false << none << "";
        QTest::newRow("at the stop minute, already examined")
            << stop << start << "13:00" << true << false << none << "";
        QTest::newRow("inside the gap") << stop << start << "14:05" << true << false << At(6, 14, 5) << "";
        QTest::newRow("first minute after the stop") << stop << start << "13:01" << true << false << At(6, 13, 1) << "";
        QTest::newRow("at the start minute") << stop << start << "15:00" << true << false << start << "";
        QTest::newRow("after the start") << stop << start << "15:01" << true << false << none << "";
        QTest::newRow("seconds of the start ignored")
            << stop << At(6, 15, 0, 42) << "15:00" << true << false << start << "";
        QTest::newRow("not armed") << stop << start << "14:05" << false << false << none << "";
        QTest::newRow("already ringing") << stop << start << "14:05" << true << true << none << "";
        QTest::newRow("no recorded minute") << none << start << "14:05" << true << false << none << "";
        QTest::newRow("never rings at 25:00") << stop << start << "25:00" << true << false << none << "";
        // The two moments change places: with the record at 15:00 and the start at 13:00 there is
        // no gap to search, although 14:05 lies between them.
        QTest::newRow("record after the start (clock set back)")
            << start << stop << "14:05" << true << false << none << "";

        const QDateTime lateStop = At(6, 23, 50);
        const QDateTime earlyStart = At(7, 0, 20);
        QTest::newRow("across midnight, before it")
            << lateStop << earlyStart << "23:55" << true << false << At(6, 23, 55) << "";
        QTest::newRow("across midnight, after it")
            << lateStop << earlyStart << "00:10" << true << false << At(7, 0, 10) << "";
        QTest::newRow("across midnight, at it")
            << lateStop << earlyStart << "00:00" << true << false << At(7, 0, 0) << "";
        QTest::newRow("across midnight, before the stop")
            << lateStop << earlyStart << "23:45" << true << false << none << "";
        QTest::newRow("across midnight, after the start")
            << lateStop << earlyStart << "00:30" << true << false << none << "";

        // Over 24 hours every armed alarm rings once, at its latest minute.
        const QDateTime longAgo = At(4, 10, 0);
        // Seen from 15:00 on the 6th, 09:00 last came today and 16:00 yesterday. 15:01 came
        // yesterday too, 23 hours and 59 minutes ago, which is the oldest minute that can still be
        // the latest one for its time of day.
        QTest::newRow("gap over a day, earlier today")
            << longAgo << start << "09:00" << true << false << At(6, 9, 0) << "";
        QTest::newRow("gap over a day, yesterday")
            << longAgo << start << "16:00" << true << false << At(5, 16, 0) << "";
        QTest::newRow("gap over a day, a day back to the minute")
            << longAgo << start << "15:01" << true << false << At(5, 15, 1) << "";
        QTest::newRow("gap over a day, at the start minute")
            << longAgo << start << "15:00" << true << false << start << "";
        QTest::newRow("gap of exactly a day") << At(5, 15, 0) << start << "15:00" << true << false << start << "";

        // Daylight time begins: the clock reads 01:59, then 03:00.
        const QDateTime beforeGap = Chicago(3, 8, 1, 50);
        // Only 20 minutes pass between these two. A skipped time gets 03:00 as its due time, the
        // first minute after the jump, and keeps the time it was set for apart; 03:05 is an
        // ordinary minute and has no skipped time.
        const QDateTime afterGap = Chicago(3, 8, 3, 10);
        QTest::newRow("a time the clock skipped")
            << beforeGap << afterGap << "02:30" << true << false << Chicago(3, 8, 3, 0) << "02:30";
        QTest::newRow("the first time it skipped")
            << beforeGap << afterGap << "02:00" << true << false << Chicago(3, 8, 3, 0) << "02:00";
        QTest::newRow("after the skipped hour")
            << beforeGap << afterGap << "03:05" << true << false << Chicago(3, 8, 3, 5) << "";
        // The start at 01:58 comes before the clock jumps, so 02:30 is still ahead and must not be
        // told just because the day has a skipped hour.
        QTest::newRow("stopped in the skipped hour's day, started before it")
            << Chicago(3, 8, 1, 0) << Chicago(3, 8, 1, 58) << "02:30" << true << false << none << "";
        // Daylight time ends: 01:00 to 01:59 come twice, in daylight time (UTC 06:00) and then in standard time.
        QTest::newRow("stopped in daylight time, started in the repeated hour")
            << Utc(11, 1, 6, 40) << Utc(11, 1, 7, 20) << "01:50" << true << false << Utc(11, 1, 6, 50) << "";
        // 01:30 came at 06:30 and at 07:30 UTC, both within the gap from 06:00 to 07:40, and the
        // later one is told. In the next row the gap from 06:40 to 07:20 falls between the two, so
        // nothing is missed.
        QTest::newRow("repeated hour: the latest pass")
            << Utc(11, 1, 6, 0) << Utc(11, 1, 7, 40) << "01:30" << true << false << Utc(11, 1, 7, 30) << "";
        QTest::newRow("repeated hour: not yet in this pass")
            << Utc(11, 1, 6, 40) << Utc(11, 1, 7, 20) << "01:30" << true << false << none << "";
    }
    void missedBetweenStopAndStart()
    {
        QFETCH(QDateTime, stop);
        QFETCH(QDateTime, start);
        QFETCH(QString, expire);
        QFETCH(bool, armed);
        QFETCH(bool, ringing);
        QFETCH(QDateTime, due);
        QFETCH(QString, skipped);
        // An invalid date in the row becomes an empty optional, the form in which MissedAlarms
        // takes a missing record.
        const std::optional<QDateTime> record = stop.isValid() ? std::optional(stop) : std::nullopt;
        QList<MissedAlarm> expected;
        if (due.isValid()) {
            expected.append({1, due});
            if (!skipped.isEmpty())
                expected.last().skippedTime = TimeOfText(skipped);
        }
        QList<MissedAlarm> missed = MissedAlarms(OneAlarm(expire, armed, ringing), record, start);
        // Gaps of over a day also carry a since and a count. Setting both back to what a short gap
        // leaves lets the same expected entry, number and due time, serve all the rows.
        for (MissedAlarm& m : missed) { // what a gap over a day adds is tested apart
            m.since = QDateTime();
            m.timesDue = 1;
        }
        QCOMPARE(missed, expected);
    }

    // Sorted by due time, with alarms of the same minute in table order: alarm 2 at 13:10, then 1
    // and 3 at 14:30. Alarm 4 at 12:00 came before the stop and is left out.
    void missedAlarmsComeInTheOrderTheyWouldHaveRung()
    {
        AlarmTableState alarms;
        alarms.AlarmCount = 4;
        const char* expiries[] = {"14:30", "13:10", "14:30", "12:00"};
        for (int n = 1; n <= 4; ++n) {
            alarms.Alarm(n).Expire = QLatin1String(expiries[n - 1]);
            alarms.Alarm(n).AlarmSet = true;
        }
        // A slot above the count is not an alarm, whatever it holds.
        alarms.Alarm(5).Expire = QStringLiteral("13:30");
        alarms.Alarm(5).AlarmSet = true;
        const QList<MissedAlarm> expected{{2, At(6, 13, 10)}, {1, At(6, 14, 30)}, {3, At(6, 14, 30)}};
        QCOMPARE(MissedAlarms(alarms, At(6, 13, 0), At(6, 15, 0)), expected);
    }

    // After a jump the watch tells the shown minute as due, so with Checked the list has to leave
    // 15:00 out, or the alarm would be told twice. Without that argument 15:00 counts as missed.
    void aJumpLeavesTheNewMinuteToTheUsualCheck()
    {
        const AlarmTableState alarms = OneAlarm(QStringLiteral("15:00"), true, false);
        const QDateTime previous = At(6, 13, 0);
        const QDateTime shown = At(6, 15, 0);
        QVERIFY(MissedAlarms(alarms, previous, shown, UntilMinute::Checked).isEmpty());
        QCOMPARE(MissedAlarms(alarms, previous, shown), (QList<MissedAlarm>{{1, shown}}));
    }

    // A time counts on each day it falls after 13:05 on the 3rd and no later than 15:00 on the
    // 6th. 14:05 does so on four days, 16:00 on the 3rd to the 5th, and 13:05 on the 4th to the
    // 6th, as the stop minute is left out.
    void overADayTheGapIsSaid_data()
    {
        QTest::addColumn<QString>("expire");
        QTest::addColumn<bool>("timer");
        QTest::addColumn<QDateTime>("due");
        QTest::addColumn<int>("times");
        // Stopped on the 3rd at 13:05, started on the 6th at 15:00.
        QTest::newRow("due every day, the last time today") << "14:05" << false << At(6, 14, 5) << 4;
        QTest::newRow("due every day, the last time yesterday") << "16:00" << false << At(5, 16, 0) << 3;
        QTest::newRow("due at the minute of the stop, not counted") << "13:05" << false << At(6, 13, 5) << 3;
        QTest::newRow("due at the minute of the start") << "15:00" << false << At(6, 15, 0) << 4;
        // A timer runs out once, so it is told at its first time after the stop: 14:05 still on
        // the 3rd, but 13:00 on the 4th, because 13:00 had passed when the stop came at 13:05.
        QTest::newRow("a timer was due once, the first time") << "14:05" << true << At(3, 14, 5) << 1;
        QTest::newRow("a timer due the next day") << "13:00" << true << At(4, 13, 0) << 1;
    }
    void overADayTheGapIsSaid()
    {
        QFETCH(QString, expire);
        QFETCH(bool, timer);
        QFETCH(QDateTime, due);
        QFETCH(int, times);
        AlarmTableState alarms = OneAlarm(expire, true, false);
        alarms.Alarm(1).TypeTimer = timer;
        const QList<MissedAlarm> missed = MissedAlarms(alarms, At(3, 13, 5), At(6, 15, 0, 30));
        QCOMPARE(missed.size(), 1);
        QCOMPARE(missed.first().due, due);
        QCOMPARE(missed.first().since, At(3, 13, 5));
        QCOMPARE(missed.first().timesDue, times);
    }

    // The order follows date and time together. The alarm's latest 09:00 is on the 6th and the
    // timer's 14:00 on the 3rd, so alarm 2 comes first; by time of day or by number alarm 1 would.
    void aTimerOfTheFirstDayRingsBeforeTheAlarmsOfTheLast()
    {
        AlarmTableState alarms = OneAlarm(QStringLiteral("09:00"), true, false);
        alarms.AlarmCount = 2;
        alarms.Alarm(2) = alarms.Alarm(1);
        alarms.Alarm(2).Expire = QStringLiteral("14:00");
        alarms.Alarm(2).TypeTimer = true;
        const QList<MissedAlarm> missed = MissedAlarms(alarms, At(3, 13, 0), At(6, 15, 0));
        QCOMPARE(missed.size(), 2);
        QCOMPARE(missed.at(0).n, 2);
        QCOMPARE(missed.at(0).due, At(3, 14, 0));
        QCOMPARE(missed.at(1).due, At(6, 9, 0));
    }

    // All three are told at 03:00, so the due time alone cannot sort them; the times they were set
    // for do. The table lists them in reverse, so falling back on the alarm number would fail
    // here.
    void alarmsTheClockSkippedComeInTheirOrder()
    {
        AlarmTableState alarms;
        alarms.AlarmCount = 3;
        const char* expiries[] = {"03:00", "02:30", "02:00"};
        for (int n = 1; n <= 3; ++n) {
            alarms.Alarm(n).Expire = QLatin1String(expiries[n - 1]);
            alarms.Alarm(n).AlarmSet = true;
        }
        const QList<MissedAlarm> missed = MissedAlarms(alarms, Chicago(3, 8, 1, 59), Chicago(3, 8, 3, 1));
        QCOMPARE(missed.size(), 3);
        QCOMPARE(missed.at(0).n, 3);
        QCOMPARE(missed.at(1).n, 2);
        QCOMPARE(missed.at(2).n, 1);
        QCOMPARE(missed.at(2).skippedTime, std::nullopt);
    }

    // The count leaves out the previous minute and takes in the present one: 13:06 to 15:05 make
    // 120. Skipped minutes are part of it. A gap of over a day is cut to its last 1440 minutes, in
    // which an ordinary day's times come once each.
    void shownMinutes_data()
    {
        QTest::addColumn<QDateTime>("previous");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("skipped");
        QTest::addColumn<QString>("first"); // as the clock read it: "d HH:mm"
        QTest::addColumn<QString>("last");
        const QDateTime none;
        QTest::newRow("two-hour sleep") << At(6, 13, 5) << At(6, 15, 5) << 120 << 0 << "6 13:06"
                                        << "6 15:05";
        QTest::newRow("one minute on") << At(6, 13, 5) << At(6, 13, 6) << 1 << 0 << "6 13:06"
                                       << "6 13:06";
        QTest::newRow("same minute") << At(6, 13, 5) << At(6, 13, 5, 30) << 0 << 0 << ""
                                     << "";
        QTest::newRow("backward jump") << At(6, 13, 5) << At(6, 12, 0) << 0 << 0 << ""
                                       << "";
        QTest::newRow("no minute shown before") << none << At(6, 13, 5) << 0 << 0 << ""
                                                << "";
        QTest::newRow("seconds ignored") << At(6, 13, 5, 59) << At(6, 13, 7, 0) << 2 << 0 << "6 13:06"
                                         << "6 13:07";
        QTest::newRow("across midnight") << At(6, 23, 58) << At(7, 0, 2) << 4 << 0 << "6 23:59"
                                         << "7 00:02";
        QTest::newRow("over a day, the last day only") << At(4, 10, 0) << At(6, 13, 0) << 1440 << 0 << "5 13:01"
                                                       << "6 13:00";
        QTest::newRow("a day to the minute") << At(5, 13, 0) << At(6, 13, 0) << 1440 << 0 << "5 13:01"
                                             << "6 13:00";
        // 02:00 to 02:59 are 60 skipped minutes and 03:00 is the one shown, so the list has 61
        // entries though one minute of real time passes. In the next row 59 minutes before the
        // jump, 60 skipped and 61 from 03:00 to 04:00 make 180.
        QTest::newRow("daylight time begins") << Chicago(3, 8, 1, 59) << Chicago(3, 8, 3, 0) << 61 << 60 << "8 02:00"
                                              << "8 03:00";
        QTest::newRow("asleep over the skipped hour")
            << Chicago(3, 8, 1, 0) << Chicago(3, 8, 4, 0) << 180 << 60 << "8 01:01"
            << "8 04:00";
        // 01:59 in daylight time is followed by 01:00 in standard time, so a reading an hour lower
        // is still one minute on. From 00:59 to the second 01:00 there are 61: sixty of the first
        // pass and one of the second.
        QTest::newRow("daylight time ends") << Utc(11, 1, 6, 59) << Utc(11, 1, 7, 0) << 1 << 0 << "1 01:00"
                                            << "1 01:00";
        QTest::newRow("the repeated hour comes twice") << Utc(11, 1, 5, 59) << Utc(11, 1, 7, 0) << 61 << 0 << "1 01:00"
                                                       << "1 01:00";
    }
    void shownMinutes()
    {
        QFETCH(QDateTime, previous);
        QFETCH(QDateTime, now);
        QFETCH(int, count);
        QFETCH(int, skipped);
        QFETCH(QString, first);
        QFETCH(QString, last);
        const QList<ShownMinute> minutes = ShownMinutes(previous, now);
        QCOMPARE(minutes.size(), count);
        QCOMPARE(std::count_if(minutes.begin(), minutes.end(), [](const ShownMinute& m) { return m.skipped; }),
                 skipped);
        // Stops here because first and last need a list that is not empty.
        if (count == 0)
            return;
        const auto reading = [](const ShownMinute& m) {
            return QString::number(m.date.day()) + QLatin1Char(' ') + m.time.toString(QStringLiteral("HH:mm"));
        };
        QCOMPARE(reading(minutes.first()), first);
        QCOMPARE(reading(minutes.last()), last);
        for (const ShownMinute& m : minutes) {
            // A minute shown is shown when the clock reads it; a skipped one is told at the first minute after.
            if (m.skipped)
                QVERIFY(m.at.time() > m.time);
            else
                QCOMPARE(std::pair(m.at.date(), m.at.time()), std::pair(m.date, m.time));
        }
    }

    // Three lengths are compared: by the shown clock, by steady time and since boot. A sleep shows
    // as 1 steady minute against 120 since boot. Shown time well beyond the time since boot means
    // that the clock was moved, even when the computer slept as well, as with 300 against 120.
    // Where all agree, the beat was held up.
    void causeOfAJump_data()
    {
        QTest::addColumn<int>("shownMinutes");
        QTest::addColumn<int>("steadyMinutes");
        QTest::addColumn<int>("sinceBootMinutes");
        QTest::addColumn<int>("cause");
        QTest::newRow("asleep") << 120 << 1 << 120 << int(MissedWhile::Asleep);
        QTest::newRow("the clock set forward") << 120 << 1 << 1 << int(MissedWhile::ClockMovedForward);
        QTest::newRow("the internet clock's offset") << 31 << 1 << 1 << int(MissedWhile::ClockMovedForward);
        QTest::newRow("set forward while asleep") << 300 << 1 << 120 << int(MissedWhile::ClockMovedForward);
        QTest::newRow("held up") << 5 << 5 << 5 << int(MissedWhile::HeldUp);
        QTest::newRow("asleep, the clock corrected by seconds") << 121 << 1 << 120 << int(MissedWhile::Asleep);
    }
    void causeOfAJump()
    {
        QFETCH(int, shownMinutes);
        QFETCH(int, steadyMinutes);
        QFETCH(int, sinceBootMinutes);
        QFETCH(int, cause);
        constexpr qint64 Minute = 60000;
        // Taking 20 seconds off keeps the lengths from matching exactly. The row with 121 shown
        // minutes gives 7240000 ms against 7200000 since boot, and these 40 seconds more must
        // still count as sleep.
        QCOMPARE(int(CauseOfJump(shownMinutes * Minute - 20000, steadyMinutes * Minute, sinceBootMinutes * Minute)),
                 cause);
    }

    // Both texts are built as at 15:00:12 on the 6th. An alarm due that day is given by its time
    // alone, one due on another day with the date in front, as in 1/5/2026 23:55.
    void texts_data()
    {
        QTest::addColumn<QDateTime>("due");
        QTest::addColumn<QString>("skipped");
        QTest::addColumn<QDateTime>("since"); // invalid: no gap over a day
        QTest::addColumn<int>("times");
        QTest::addColumn<int>("cause");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("log");
        const QDateTime none;
        QTest::newRow("not running") << At(6, 14, 5) << "" << none << 1 << int(MissedWhile::NotRunning)
                                     << "Expired on 14:05 (missed while Veltrane was not running)"
                                     << ", due at 14:05, missed while Veltrane was not running";
        QTest::newRow("asleep") << At(6, 0, 0) << "" << none << 1 << int(MissedWhile::Asleep)
                                << "Expired on 00:00 (missed while the computer was asleep)"
                                << ", due at 00:00, missed while the computer was asleep";
        QTest::newRow("the day before") << At(5, 23, 55) << "" << none << 1 << int(MissedWhile::NotRunning)
                                        << "Expired on 1/5/2026 23:55 (missed while Veltrane was not running)"
                                        << ", due at 1/5/2026 23:55, missed while Veltrane was not running";
        QTest::newRow("the clock moved forward")
            << At(6, 14, 5) << "" << none << 1 << int(MissedWhile::ClockMovedForward)
            << "Expired on 14:05 (missed: the clock was moved forward)"
            << ", due at 14:05, missed: the clock was moved forward";
        QTest::newRow("held up") << At(6, 14, 5) << "" << none << 1 << int(MissedWhile::HeldUp)
                                 << "Expired on 14:05 (missed while Veltrane was held up)"
                                 << ", due at 14:05, missed while Veltrane was held up";
        // The texts name 02:30, the time the alarm was set for, and not 03:00, when it was told.
        // With the cause Running the skip is the whole reason; the next row adds the sleep to it.
        QTest::newRow("a time the clock skipped") << At(6, 3, 0) << "02:30" << none << 1 << int(MissedWhile::Running)
                                                  << "Expired on 02:30 (a time the clock skipped)"
                                                  << ", due at 02:30, a time the clock skipped";
        QTest::newRow("skipped while asleep")
            << At(6, 3, 0) << "02:30" << none << 1 << int(MissedWhile::Asleep)
            << "Expired on 02:30 (a time the clock skipped, missed while the computer was asleep)"
            << ", due at 02:30, a time the clock skipped, missed while the computer was asleep";
        // With a since, the texts add where the gap began and how often the alarm was due. The
        // count reads "3 times" here and "once" in the next row, where the due time has a date as
        // well because the 3rd is not today.
        QTest::newRow("three days off")
            << At(6, 14, 5) << "" << At(3, 13, 5) << 3 << int(MissedWhile::NotRunning)
            << "Expired on 14:05 (missed while Veltrane was not running from 1/3/2026 13:05, due 3 times)"
            << ", due at 14:05, missed while Veltrane was not running from 1/3/2026 13:05, due 3 times";
        QTest::newRow("a timer after a long sleep")
            << At(3, 14, 5) << "" << At(3, 13, 5) << 1 << int(MissedWhile::Asleep)
            << "Expired on 1/3/2026 14:05 (missed while the computer was asleep from 1/3/2026 13:05, due once)"
            << ", due at 1/3/2026 14:05, missed while the computer was asleep from 1/3/2026 13:05, due once";
    }
    void texts()
    {
        QFETCH(QDateTime, due);
        QFETCH(QString, skipped);
        QFETCH(QDateTime, since);
        QFETCH(int, times);
        QFETCH(int, cause);
        QFETCH(QString, window);
        QFETCH(QString, log);
        MissedAlarm missed{1, due};
        if (!skipped.isEmpty())
            missed.skippedTime = TimeOfText(skipped);
        missed.since = since;
        missed.timesDue = times;
        const QDateTime now = At(6, 15, 0, 12);
        QCOMPARE(MissedExpiryText(missed, now, MissedWhile(cause)), window);
        QCOMPARE(MissedLogText(missed, now, MissedWhile(cause)), log);
    }

    // Zero gives an empty text and not "0 missed"; the wording is the same for one and for two.
    void statusText_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << "";
        QTest::newRow("one") << 1 << "1 missed";
        QTest::newRow("two") << 2 << "2 missed";
    }
    void statusText()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(MissedStatusText(count), text);
    }
};

// Supplies main with a QCoreApplication, so the tests need no display. The moc output is included
// after it because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestMissedAlarms)
#include "test_missedalarms.moc"
