#include "alarms/TimerClock.h"
#include "support/FakeClock.h"

#include <QTest>

namespace {

const QDate Day(2026, 12, 18);

QDateTime At(int hour, int minute, int second = 0, int msec = 0)
{
    return QDateTime(Day, QTime(hour, minute, second, msec));
}

// One step of the computer clock: time passes, the computer sleeps, or the clock is set, by ms.
struct Step {
    enum Kind { Pass, Sleep, Set } kind;
    qint64 ms;
};
using Steps = QList<Step>;

// A table of one set timer, started on the clock at `set` for `interval`.
struct Timer {
    Timer(const QDateTime& set, const QString& interval) : clock(set)
    {
        alarms.AlarmCount = 1;
        AlarmRecord& a = alarms.Alarm(1);
        a.TypeTimer = a.AlarmSet = true;
        a.Interval = interval;
        StartTimer(a, interval, clock.Now(), clock.SinceBootMs());
    }
    // The moves told at the end of each step, as "09:53 back".
    QStringList Walk(const Steps& steps)
    {
        QStringList told;
        for (const Step& step : steps) {
            if (step.kind == Step::Pass)
                clock.AdvanceMs(step.ms);
            else if (step.kind == Step::Sleep)
                clock.SleepMs(step.ms);
            else
                clock.Set(clock.Now().addMSecs(step.ms));
            for (const MovedTimer& m : FollowDisplayedClock(alarms, clock.Now(), clock.SinceBootMs()))
                told << alarms.Alarm(m.n).Expire + (m.setBack ? QStringLiteral(" back") : QStringLiteral(" forward"));
        }
        return told;
    }

    FakeClock clock;
    AlarmTableState alarms;
};

constexpr qint64 Second = 1000;
constexpr qint64 Minute = 60 * Second;

} // namespace

Q_DECLARE_METATYPE(Steps)

class TestTimerClock : public QObject {
    Q_OBJECT
private slots:
    // The expiry of a timer: now plus the interval, the seconds of now dropped,
    // never carried into the minute; due at the start of that minute.
    void aTimerIsSetForItsInterval_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QString>("expire"); // empty: not set
        QTest::addColumn<qint64>("dueInMs");
        QTest::newRow("seconds are dropped") << At(10, 0, 50) << "00:15"
                                             << "10:15" << 14 * Minute + 10 * Second;
        QTest::newRow("over midnight") << At(23, 40) << "01:30"
                                       << "01:10" << 90 * Minute;
        QTest::newRow("twenty minutes") << At(8, 59, 59) << "00:20"
                                        << "09:19" << 19 * Minute + Second;
        QTest::newRow("no interval") << At(8, 0) << "00:00"
                                     << "08:00" << qint64(0);
        QTest::newRow("not a time") << At(8, 0) << "99:99"
                                    << "" << qint64(0);
    }
    void aTimerIsSetForItsInterval()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, interval);
        QFETCH(QString, expire);
        QFETCH(qint64, dueInMs);
        AlarmRecord timer;
        timer.Expire = QStringLiteral(" ");
        QCOMPARE(StartTimer(timer, interval, now, 5000), !expire.isEmpty());
        if (expire.isEmpty()) {
            QCOMPARE(timer.Expire, QStringLiteral(" "));
            QVERIFY(!timer.Deadline);
            return;
        }
        QCOMPARE(timer.Expire, expire);
        QCOMPARE(timer.Deadline, (TimerDeadline{5000 + dueInMs, expire}));
    }

    // A 5-minute timer set at 10:05: its Expire follows the displayed clock
    // wherever the clock is set, and names the minute its five minutes end.
    void theExpiryFollowsTheDisplayedClock_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<QString>("expire");
        QTest::newRow("the clock left alone") << Steps{{Step::Pass, 4 * Minute}} << QStringList{} << "10:10";
        QTest::newRow("set back 17 minutes")
            << Steps{{Step::Pass, Minute}, {Step::Set, -17 * Minute}, {Step::Pass, Minute}} << QStringList{"09:53 back"}
            << "09:53";
        QTest::newRow("set forward 17 minutes")
            << Steps{{Step::Pass, Minute}, {Step::Set, 17 * Minute}} << QStringList{"10:27 forward"} << "10:27";
        QTest::newRow("set back 5 s: the same minute")
            << Steps{{Step::Pass, Minute}, {Step::Set, -5 * Second}} << QStringList{} << "10:10";
        QTest::newRow("set back 40 s: the nearest minute")
            << Steps{{Step::Pass, Minute}, {Step::Set, -40 * Second}} << QStringList{"10:09 back"} << "10:09";
        QTest::newRow("set back, then forward again")
            << Steps{{Step::Pass, Minute}, {Step::Set, -17 * Minute}, {Step::Pass, Minute}, {Step::Set, 17 * Minute}}
            << QStringList{"09:53 back", "10:10 forward"} << "10:10";
        QTest::newRow("set forward past its end: the minute shown")
            << Steps{{Step::Pass, 4 * Minute + 50 * Second}, {Step::Set, 17 * Minute}, {Step::Pass, 10 * Second}}
            << QStringList{"10:27 forward"} << "10:27";
        QTest::newRow("set back over midnight")
            << Steps{{Step::Set, -10 * 60 * Minute - 11 * Minute}} << QStringList{"23:59 back"} << "23:59";
        QTest::newRow("asleep two hours: the minute it was due")
            << Steps{{Step::Sleep, 2 * 60 * Minute}} << QStringList{} << "10:10";
        QTest::newRow("held up past its minute, then set back: due now")
            << Steps{{Step::Pass, 7 * Minute}, {Step::Set, -Minute}} << QStringList{"10:11 back"} << "10:11";
    }
    void theExpiryFollowsTheDisplayedClock()
    {
        QFETCH(Steps, steps);
        QFETCH(QStringList, told);
        QFETCH(QString, expire);
        Timer t(At(10, 5), QStringLiteral("00:05"));
        QCOMPARE(t.alarms.Alarm(1).Expire, QStringLiteral("10:10"));
        QCOMPARE(t.Walk(steps), told);
        QCOMPARE(t.alarms.Alarm(1).Expire, expire);
    }

    // The stored form is the Expire alone: loaded, a timer is due at the
    // minute's next coming, and follows the clock from there.
    void aLoadedTimerIsDueAtItsMinutesNextComing_data()
    {
        QTest::addColumn<QString>("expire");
        QTest::addColumn<qint64>("dueInMs");
        QTest::newRow("later today") << "10:45" << 4 * Minute + 30 * Second;
        QTest::newRow("this minute") << "10:40" << -30 * Second;
        QTest::newRow("tomorrow") << "10:39" << 24 * 60 * Minute - 90 * Second;
    }
    void aLoadedTimerIsDueAtItsMinutesNextComing()
    {
        QFETCH(QString, expire);
        QFETCH(qint64, dueInMs);
        FakeClock clock(At(10, 40, 30));
        AlarmTableState alarms;
        alarms.AlarmCount = 1;
        AlarmRecord& a = alarms.Alarm(1);
        a.TypeTimer = a.AlarmSet = true;
        a.Expire = expire;
        QVERIFY(FollowDisplayedClock(alarms, clock.Now(), clock.SinceBootMs()).isEmpty());
        QCOMPARE(a.Deadline, (TimerDeadline{dueInMs, expire}));
        // A new Expire typed or given by another path makes it stale: worked out again, not moved.
        a.Expire = QStringLiteral("11:00");
        QVERIFY(FollowDisplayedClock(alarms, clock.Now(), clock.SinceBootMs()).isEmpty());
        QCOMPARE(a.Deadline, (TimerDeadline{19 * Minute + 30 * Second, QStringLiteral("11:00")}));
    }

    // Only a set timer that is not ringing follows; clock-time alarms keep their minute.
    void whatDoesNotFollow_data()
    {
        QTest::addColumn<bool>("timer");
        QTest::addColumn<bool>("set");
        QTest::addColumn<bool>("ringing");
        QTest::newRow("a clock-time alarm") << false << true << false;
        QTest::newRow("a timer not set") << true << false << false;
        QTest::newRow("a ringing timer") << true << true << true;
    }
    void whatDoesNotFollow()
    {
        QFETCH(bool, timer);
        QFETCH(bool, set);
        QFETCH(bool, ringing);
        Timer t(At(10, 5), QStringLiteral("00:05"));
        AlarmRecord& a = t.alarms.Alarm(1);
        a.TypeTimer = timer;
        a.AlarmSet = set;
        a.Ringing = ringing;
        QCOMPARE(t.Walk({{Step::Set, -17 * Minute}}), QStringList{});
        QCOMPARE(a.Expire, QStringLiteral("10:10"));
    }
};

QTEST_GUILESS_MAIN(TestTimerClock)
#include "test_timerclock.moc"
