/*
 * Checks the date arithmetic behind automatic synchronisation: when the next attempt is due, how
 * far apart requests are kept, how an attempt is postponed, and how server time is turned into a
 * clock setting. The functions are called with the current time as an argument, so no clock or
 * double is needed and a row gives the same result on any day. The schedule is carried by one
 * text, LastSync: postponing or holding back an attempt means writing a LastSync from which
 * DueTime arrives at the wanted moment.
 */
#include "core/DateTexts.h"
#include "sync/SyncSchedule.h"

#include <QLocale>
#include <QTest>

namespace {

// Only the day varies: At(6, 13, 5) is 13:05 on 6 January 2026.
QDateTime At(int day, int h, int m, int s = 0, int ms = 0)
{
    return QDateTime(QDate(2026, 1, day), QTime(h, m, s, ms));
}

} // namespace

class TestSyncSchedule : public QObject {
    Q_OBJECT
private slots:
    // LastSync is parsed and the due text is written in month-first form, so "1/6/2026" must mean
    // 6 January on whatever machine runs this.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Due is LastSync plus the interval, but never earlier than now: an overdue schedule gives now
    // itself. The text leaves the date out when due falls on today.
    void dueTimeIsLastSyncPlusTheInterval_data()
    {
        QTest::addColumn<QString>("lastSync");
        QTest::addColumn<int>("hours");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("due");
        QTest::addColumn<QString>("text");
        const QDateTime now = At(6, 13, 5);
        QTest::newRow("tomorrow: with the date")
            << "1/6/2026 8:00:00 AM" << 24 << now << At(7, 8, 0) << "1/7/2026 08:00";
        // 12:30:15 plus one hour is 13:30:15; the seconds stay in the due time and are missing
        // only from the text.
        QTest::newRow("later today: the time alone")
            << "1/6/2026 12:30:15 PM" << 1 << now << At(6, 13, 30, 15) << "13:30";
        QTest::newRow("a week on") << "1/6/2026 8:00:00 AM" << 168 << now << At(13, 8, 0) << "1/13/2026 08:00";
        QTest::newRow("exactly due: now") << "1/5/2026 1:05:00 PM" << 24 << now << now << "13:05";
        QTest::newRow("overdue: now") << "1/4/2026 8:00:00 AM" << 24 << now << now << "13:05";
        // The properties dialog stores a bare time of day: due long ago.
        QTest::newRow("time of day alone") << "09:15" << 24 << now << now << "13:05";
        // A clock that was wrong once stored a LastSync in the future.
        QTest::newRow("ahead by less than the interval: waits")
            << "1/6/2026 3:00:00 PM" << 24 << now << At(7, 15, 0) << "1/7/2026 15:00";
        QTest::newRow("ahead by exactly the interval: waits")
            << "1/7/2026 1:05:00 PM" << 24 << now << At(8, 13, 5) << "1/8/2026 13:05";
        // 13:06 tomorrow is 24 h 1 min ahead, one minute over the interval. No correct clock could
        // have stored it recently, so it counts as due rather than holding synchronisation back.
        QTest::newRow("ahead by more than the interval: due now")
            << "1/7/2026 1:06:00 PM" << 24 << now << now << "13:05";
        QTest::newRow("a year ahead: due now") << "1/6/2027 8:00:00 AM" << 24 << now << now << "13:05";
        // Text that is no date gives no due time, an empty text and no due attempt.
        QTest::newRow("unreadable") << "soon" << 24 << now << QDateTime() << "";
    }
    void dueTimeIsLastSyncPlusTheInterval()
    {
        QFETCH(QString, lastSync);
        QFETCH(int, hours);
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, due);
        QFETCH(QString, text);
        QCOMPARE(DueTime(lastSync, hours, now).value_or(QDateTime()), due);
        // An overdue time is returned as now, so comparing due with now gives the expected answer
        // for each row. For unreadable text due is invalid and differs from now.
        QCOMPARE(SyncDue(lastSync, hours, now), due == now);
        QCOMPARE(DueTimeText(lastSync, hours, now), text);
    }

    void automaticRequestsKeepAnHourApart_data()
    {
        QTest::addColumn<bool>("asked");
        QTest::addColumn<qint64>("lastRequestMs");
        QTest::addColumn<qint64>("steadyNowMs");
        QTest::addColumn<QDateTime>("allowed");
        QTest::newRow("nothing asked yet") << false << qint64(0) << qint64(5000) << QDateTime();
        // 60 of the 3600 seconds have passed, so 59 minutes are added to 13:05, giving 14:04.
        // Elapsed time is taken from the steady clock, which setting the computer's clock does not
        // disturb.
        QTest::newRow("asked a minute ago: 59 minutes on") << true << qint64(1000) << qint64(61000) << At(6, 14, 4);
        QTest::newRow("asked a second short of an hour ago") << true << qint64(0) << qint64(3599000) << At(6, 13, 5, 1);
        QTest::newRow("asked an hour ago: free") << true << qint64(0) << qint64(3600000) << QDateTime();
        QTest::newRow("asked a day ago: free") << true << qint64(0) << qint64(86400000) << QDateTime();
    }
    void automaticRequestsKeepAnHourApart()
    {
        QFETCH(bool, asked);
        QFETCH(qint64, lastRequestMs);
        QFETCH(qint64, steadyNowMs);
        QFETCH(QDateTime, allowed);
        const QDateTime now = At(6, 13, 5);
        // A request at steady time 0 is a real one, so "nothing asked yet" needs an empty optional
        // and not a zero.
        const std::optional<qint64> last = asked ? std::optional<qint64>(lastRequestMs) : std::nullopt;
        QCOMPARE(NextAllowedRequest(last, steadyNowMs, now).value_or(QDateTime()), allowed);
        // LastSyncDueAt is checked as the inverse of DueTime: not due one second before the
        // allowed moment, due exactly on it.
        if (allowed.isValid()) { // the schedule made due at that moment comes then, and no sooner
            QVERIFY(!SyncDue(LastSyncDueAt(allowed, 24), 24, allowed.addSecs(-1)));
            QVERIFY(SyncDue(LastSyncDueAt(allowed, 24), 24, allowed));
        }
    }

    // The postponed LastSync is now plus the minutes less one hour, whatever the interval: 10:00
    // and 15 minutes give 09:15. With 1 hour that is due at 10:15 today, with 24 hours at 09:15
    // tomorrow.
    void postponingPutsTheNextAttemptMinutesAhead_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("hours");
        QTest::addColumn<QDateTime>("due");
        QTest::newRow("15 with 24 hours: 23 h 15 min on") << 15 << 24 << At(7, 9, 15);
        QTest::newRow("15 with 1 hour: 15 min on") << 15 << 1 << At(6, 10, 15);
        QTest::newRow("60 with 24 hours: a full day on") << 60 << 24 << At(7, 10, 0);
    }
    void postponingPutsTheNextAttemptMinutesAhead()
    {
        QFETCH(int, minutes);
        QFETCH(int, hours);
        QFETCH(QDateTime, due);
        const QString lastSync = PostponedLastSync(At(6, 10, 0), minutes);
        QCOMPARE(DueTime(lastSync, hours, At(6, 10, 0)).value_or(QDateTime()), due);
    }

    // Counts how often the minute shown on a clock changes between two moments, not the full
    // minutes elapsed. The sign is negative when the second moment is earlier.
    void minuteBoundariesBetweenMoments_data()
    {
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<int>("boundaries");
        QTest::newRow("server 3.5 minutes ahead") << At(6, 10, 0, 20) << At(6, 10, 3, 50) << 3;
        // Only 0.2 seconds apart, yet the minute changes once.
        QTest::newRow("a second apart over a boundary") << At(6, 10, 0, 59, 900) << At(6, 10, 1, 0, 100) << 1;
        QTest::newRow("within one minute") << At(6, 10, 0, 1) << At(6, 10, 0, 59) << 0;
        QTest::newRow("server behind") << At(6, 10, 0, 20) << At(6, 9, 57, 50) << -3;
        QTest::newRow("over midnight") << At(6, 23, 59, 30) << At(7, 0, 1, 10) << 2;
    }
    void minuteBoundariesBetweenMoments()
    {
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(int, boundaries);
        QCOMPARE(MinuteBoundaries(from, to), boundaries);
    }

    void minuteBoundariesBetweenTimesOfDay_data()
    {
        QTest::addColumn<QTime>("from");
        QTest::addColumn<QTime>("to");
        QTest::addColumn<int>("boundaries");
        QTest::newRow("4 minutes") << QTime(10, 0, 30) << QTime(10, 4, 10) << 4;
        QTest::newRow("6 minutes") << QTime(10, 0, 59) << QTime(10, 6, 0) << 6;
        // Without dates nothing wraps at midnight: minute 1 less minute 1438 is -1437, not 3.
        QTest::newRow("23:58 against 00:01") << QTime(23, 58) << QTime(0, 1) << -1437;
    }
    void minuteBoundariesBetweenTimesOfDay()
    {
        QFETCH(QTime, from);
        QFETCH(QTime, to);
        QFETCH(int, boundaries);
        QCOMPARE(MinuteBoundaries(from, to), boundaries);
    }

    // Date, hour and minute come from the first moment, seconds and milliseconds from the second.
    // Near midnight that can turn the clock back, here from 23:59:58 to 23:59:03, but the day does
    // not change.
    void secondsAlignKeepingHourAndMinute()
    {
        QCOMPARE(SecondsAligned(At(6, 10, 0, 20), At(6, 10, 3, 50, 250)), At(6, 10, 0, 50, 250));
        QCOMPARE(SecondsAligned(At(6, 23, 59, 58), At(7, 0, 2, 3)), At(6, 23, 59, 3));
    }

    void aChangeSoonAfterOurSettingIsOurs_data()
    {
        QTest::addColumn<std::optional<qint64>>("setAt");
        QTest::addColumn<qint64>("noticedAt");
        QTest::addColumn<bool>("ours");
        QTest::newRow("never set by us") << std::optional<qint64>() << qint64(1000) << false;
        QTest::newRow("at once") << std::optional<qint64>(1000) << qint64(1000) << true;
        QTest::newRow("a moment later") << std::optional<qint64>(1000) << qint64(1300) << true;
        // The last moment still counted as ours; one millisecond more is not. Both rows are built
        // from OwnClockChangeMs and follow it when it changes.
        QTest::newRow("at the end of the short time")
            << std::optional<qint64>(1000) << qint64(1000 + OwnClockChangeMs) << true;
        QTest::newRow("just after it") << std::optional<qint64>(1000) << qint64(1001 + OwnClockChangeMs) << false;
        QTest::newRow("an hour later") << std::optional<qint64>(1000) << qint64(3601000) << false;
        // A change noticed before our setting cannot come from it, so a negative distance must not
        // pass as a short one.
        QTest::newRow("before our setting") << std::optional<qint64>(1000) << qint64(999) << false;
    }
    void aChangeSoonAfterOurSettingIsOurs()
    {
        QFETCH(std::optional<qint64>, setAt);
        QFETCH(qint64, noticedAt);
        QFETCH(bool, ours);
        QCOMPARE(IsOwnClockChange(setAt, noticedAt), ours);
    }

    // Only the server's time of day is used, placed on the day that brings it closest to the
    // computer's time. For 23:58 against 00:01 the same day would be 23 h 57 min back, the next
    // day 3 minutes forward, so the next day is taken.
    void timeOfDayIsSetOnTheNearestDay_data()
    {
        QTest::addColumn<QDateTime>("computer");
        QTest::addColumn<QDateTime>("server");
        QTest::addColumn<QDateTime>("set");
        QTest::newRow("same day") << At(6, 10, 0, 20) << At(6, 10, 6, 5) << At(6, 10, 6, 5);
        QTest::newRow("server's date is not taken") << At(6, 10, 0) << At(20, 9, 0) << At(6, 9, 0);
        QTest::newRow("forward over midnight") << At(6, 23, 58) << At(7, 0, 1) << At(7, 0, 1);
        QTest::newRow("back over midnight") << At(7, 0, 1) << At(6, 23, 58) << At(6, 23, 58);
    }
    void timeOfDayIsSetOnTheNearestDay()
    {
        QFETCH(QDateTime, computer);
        QFETCH(QDateTime, server);
        QFETCH(QDateTime, set);
        QCOMPARE(TimeOfDaySet(computer, server), set);
    }
};

// Plain functions with no timers or events need no application object.
QTEST_APPLESS_MAIN(TestSyncSchedule)
#include "test_syncschedule.moc"
