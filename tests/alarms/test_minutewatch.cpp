/*
 * Drives a MinuteWatch over a fake clock, an in-memory record of the last running minute and a
 * small alarm table, and checks which signals it gives and in what order. The Watch fixture turns
 * the signals into short strings; a test fills the table, calls Start, moves the clock and
 * compares what one beat returns. Beat empties the list first, so what Start told must be read
 * before it. The fixture marks told alarms as ringing, and tests clear the mark to play an
 * answered alarm.
 */
#include "alarms/MinuteWatch.h"
#include "support/FakeClock.h"
#include "support/MemoryLastRunning.h"

#include <QLocale>
#include <QTest>

#include <ctime>

namespace {

QDateTime At(int day, int hour, int minute, int second = 0, int msec = 0)
{
    return QDateTime(QDate(2026, 1, day), QTime(hour, minute, second, msec));
}

using Alarms = QList<std::pair<QString, bool>>; // expiry, armed

QString CauseName(MissedWhile cause)
{
    switch (cause) {
    case MissedWhile::NotRunning:
        return QStringLiteral("not running");
    case MissedWhile::Asleep:
        return QStringLiteral("asleep");
    case MissedWhile::ClockMovedForward:
        return QStringLiteral("clock moved");
    case MissedWhile::HeldUp:
        return QStringLiteral("held up");
    case MissedWhile::Running:
        return QStringLiteral("running");
    }
    return QString();
}

// The watch on a fake clock, with what it says written down in order.
struct Watch {
    // The list counts from 0 and alarms count from 1, so entry 0 becomes alarm 1. The signals are
    // connected here, before a test can call Start, so that what start-up tells is caught too. The
    // slots hold this object's address, so a Watch must stay where it was built.
    explicit Watch(const QDateTime& start, const Alarms& table = {}) : clock(start)
    {
        alarms.AlarmCount = static_cast<std::int16_t>(table.size());
        for (int n = 1; n <= table.size(); ++n) {
            alarms.Alarm(n).Expire = table.at(n - 1).first;
            alarms.Alarm(n).AlarmSet = table.at(n - 1).second;
        }
        QObject::connect(&watch, &MinuteWatch::NewMinuteShown, [this] { events << QStringLiteral("shown"); });
        QObject::connect(&watch, &MinuteWatch::DayChanged, [this] { events << QStringLiteral("day"); });
        QObject::connect(&watch, &MinuteWatch::AlarmsDue, [this](const QList<int>& numbers) {
            QStringList due;
            for (int n : numbers) {
                due << QString::number(n);
                alarms.Alarm(n).Ringing = true; // as its ringing window does
            }
            events << QStringLiteral("due ") + due.join(QLatin1Char(','));
        });
        QObject::connect(&watch, &MinuteWatch::AlarmsMissed,
                         [this](const QList<MissedAlarm>& missed, const QDateTime& shown, MissedWhile cause) {
                             for (const MissedAlarm& m : missed) {
                                 // Filled in only when since is valid, as for a gap of over a day:
                                 // 14:00 slept through on three days reads "asleep since 6 13:05,
                                 // 3 times".
                                 QString since;
                                 if (m.since.isValid())
                                     since = QStringLiteral(" since %1, %2 times")
                                                 .arg(m.since.toString(QStringLiteral("d HH:mm")))
                                                 .arg(m.timesDue);
                                 events << QStringLiteral("missed %1 at %2 %3%4, shown %5")
                                               .arg(m.n)
                                               .arg(m.due.toString(QStringLiteral("d HH:mm")), CauseName(cause), since,
                                                    shown.toString(QStringLiteral("HH:mm:ss")));
                                 alarms.Alarm(m.n).Ringing = true;
                             }
                         });
        QObject::connect(&watch, &MinuteWatch::MinuteExamined, [this](bool quarterHour) {
            events << (quarterHour ? QStringLiteral("examined, quarter hour") : QStringLiteral("examined"));
        });
        QObject::connect(&watch, &MinuteWatch::CheckFinished, [this] { events << QStringLiteral("finished"); });
        QObject::connect(&watch, &MinuteWatch::RecordFailed, [this](const QString& reason, bool atStart) {
            events << QStringLiteral("not recorded%1: ").arg(atStart ? QStringLiteral(" at start") : QString()) +
                    reason;
        });
    }

    // The beat at this moment of the computer clock, set to it.
    QStringList BeatAt(const QDateTime& moment)
    {
        // Setting the clock is not time passing: clockPaths expects a jump made this way to be
        // told as the clock having moved, and one made by SleepTo as sleep.
        clock.Set(moment);
        return Beat();
    }
    // The first beat after the computer slept until this moment.
    QStringList SleepTo(const QDateTime& moment)
    {
        // msecsTo counts real milliseconds, so from 13:05:50 to 15:05:10 the computer sleeps
        // 7160000 ms. The moment must lie ahead of the clock; a step back goes through BeatAt.
        clock.SleepMs(clock.Now().msecsTo(moment));
        return Beat();
    }
    QStringList Beat()
    {
        // Emptied before the beat, so the returned list holds what this one beat told. Events of a
        // CheckAlarms call made just before are dropped here, which some tests use to get the
        // first day check out of the way.
        events.clear();
        watch.Beat(clock.MSecsSinceEpoch());
        return events;
    }

    // These stand before watch because it is built from them: members are built in the order of
    // declaration and destroyed in reverse. Tests change offset, record and alarms later and
    // expect the watch to see the change.
    FakeClock clock;
    MemoryLastRunning record;
    AlarmTableState alarms;
    QString offset = QStringLiteral("0");
    MinuteWatch watch{clock, record, alarms, offset};
    QStringList events;
};

// What a beat tells for a new minute with no alarm, no day check and no quarter hour. A beat
// within a minute already shown tells nothing, not even this.
const QStringList QuietMinute{"shown", "examined", "finished"};

// One step of a clock path: the clock runs (a beat every half minute), sleeps,
// is held up (no beat, the computer awake) or is set, to this moment.
struct Step {
    enum Kind { Run, Sleep, HeldUp, Set } kind;
    QDateTime to;
};
using Path = QList<Step>;

// A moment of 2026 given in UTC, as local time: the only way to name a minute
// of the hour that the clock repeats as daylight time ends.
QDateTime Utc(int month, int day, int hour, int minute, int second = 0)
{
    // Utc(11, 1, 6, 20) is 01:20 in daylight time, five hours behind UTC, and Utc(11, 1, 7, 20) is
    // 01:20 again in standard time, six hours behind.
    return QDateTime(QDate(2026, month, day), QTime(hour, minute, second), Qt::UTC).toLocalTime();
}

// Local time on a day of 2026. In Chicago, 8 March 02:00 is 03:00 and 1 November 02:00 is 01:00 again.
QDateTime On(int month, int day, int hour, int minute, int second = 0)
{
    // For readings that come exactly once. The rows give a skipped time as table text and a
    // repeated one through Utc, since a local reading alone would not settle the moment.
    return QDateTime(QDate(2026, month, day), QTime(hour, minute, second));
}

} // namespace

// Lets a QVariant carry a Path, which addColumn and QFETCH need. The macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(Path)

class TestMinuteWatch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        // A zone with daylight time; January has none, so the plain paths read as they are written.
        qputenv("TZ", "America/Chicago");
        tzset();
    }

    // The table used has alarms at 13:02 and 13:07 and an unarmed one at 13:04, and start-up is at
    // 13:05:42. After a record of 13:00, 13:02 alone lies in the gap; with an offset of 3 the
    // shown time is 13:08:42, and 13:07 lies in it too.
    void startTellsTheAlarmsMissedWhileNotRunning_data()
    {
        QTest::addColumn<QDateTime>("recorded"); // invalid: no record
        QTest::addColumn<QString>("offset");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QDateTime>("recordAfter"); // invalid: nothing written

        QTest::newRow("no record") << QDateTime() << "0" << QStringList{} << At(6, 13, 5);
        QTest::newRow("missed while stopped")
            << At(6, 13, 0) << "0" << QStringList{"missed 1 at 6 13:02 not running, shown 13:05:42"} << At(6, 13, 5);
        QTest::newRow("the internet clock's minutes count")
            << At(6, 13, 0) << "3"
            << QStringList{"missed 1 at 6 13:02 not running, shown 13:08:42",
                           "missed 2 at 6 13:07 not running, shown 13:08:42"}
            << At(6, 13, 8);
        QTest::newRow("recorded this very minute") << At(6, 13, 5) << "0" << QStringList{} << At(6, 13, 5);
        // No alarm is told and the record keeps its 13:00, so a later start with a usable offset
        // can still find what was missed since then.
        QTest::newRow("an offset that is no number") << At(6, 13, 0) << "x" << QStringList{} << At(6, 13, 0);
    }
    void startTellsTheAlarmsMissedWhileNotRunning()
    {
        QFETCH(QDateTime, recorded);
        QFETCH(QString, offset);
        QFETCH(QStringList, events);
        QFETCH(QDateTime, recordAfter);
        Watch w(At(6, 13, 5, 42), {{"13:02", true}, {"13:07", true}, {"13:04", false}});
        w.offset = offset;
        if (recorded.isValid())
            w.record.recorded = recorded;
        w.watch.Start();
        QCOMPARE(w.events, events);
        QCOMPARE(w.record.recorded.value_or(QDateTime()), recordAfter);
    }

    // The alarm at 13:05 is not told, since start-up at 13:05:42 takes that minute as seen. The
    // beat at 13:05:59.900 is still in it; the one at 13:06:00.001 opens a new minute and makes
    // the first day check, so "day" appears though the date is the same. The record holds the bare
    // minute, 13:06.
    void theMinuteOfStartUpCountsAsSeen()
    {
        Watch w(At(6, 13, 5, 42), {{"13:05", true}});
        w.watch.Start();
        QCOMPARE(w.BeatAt(At(6, 13, 5, 59, 900)), QStringList{});
        QCOMPARE(w.BeatAt(At(6, 13, 6, 0, 1)), (QStringList{"shown", "day", "examined", "finished"}));
        QCOMPARE(w.BeatAt(At(6, 13, 6, 30)), QStringList{});
        QCOMPARE(w.record.recorded, At(6, 13, 6));
    }

    void dueAlarmsAreToldInTheirMinute_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("two of the minute, in table order")
            << At(6, 13, 5, 42) << At(6, 13, 6, 0, 1) << QStringList{"shown", "due 1,3", "examined", "finished"};
        QTest::newRow("late in the minute")
            << At(6, 13, 5, 42) << At(6, 13, 6, 59, 999) << QStringList{"shown", "due 1,3", "examined", "finished"};
        QTest::newRow("the quarter hour saves") << At(6, 13, 14, 42) << At(6, 13, 15, 0, 1)
                                                << QStringList{"shown", "due 4", "examined, quarter hour", "finished"};
        QTest::newRow("nothing due") << At(6, 13, 6, 42) << At(6, 13, 7, 0, 1) << QuietMinute;
    }
    void dueAlarmsAreToldInTheirMinute()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, moment);
        QFETCH(QStringList, events);
        Watch w(start, {{"13:06", true}, {"13:06", false}, {"13:06", true}, {"13:15", true}});
        w.watch.Start();
        // Checks the start minute without its seconds, so that the first "day" is told now;
        // whatever this call tells is dropped by the next beat.
        w.watch.CheckAlarms(QDateTime(start.date(), QTime(start.time().hour(), start.time().minute())));
        // the first day check is behind it
        QCOMPARE(w.BeatAt(moment), events);
        QCOMPARE(w.record.recorded, QDateTime(moment.date(), QTime(moment.time().hour(), moment.time().minute())));
    }

    // Minutes between the last one seen and the one now shown are told as missed, and the shown
    // minute itself as due: on waking at 15:05, alarm 1 at 14:00 is missed and alarm 2 at 15:05 is
    // due.
    void aJumpTellsTheMinutesNoBeatSaw_data()
    {
        QTest::addColumn<QDateTime>("after");
        QTest::addColumn<QStringList>("events");
        // 15:05 after 13:05 is a new minute though its number is the same; 14:00, a quarter hour, went by.
        QTest::newRow("two hours asleep") << At(6, 15, 5, 10)
                                          << QStringList{"shown", "missed 1 at 6 14:00 asleep, shown 15:05:10", "due 2",
                                                         "examined, quarter hour", "finished"};
        QTest::newRow("past midnight: the new day comes first")
            << At(7, 0, 20, 5)
            << QStringList{"shown",
                           "day",
                           "missed 1 at 6 14:00 asleep, shown 00:20:05",
                           "missed 2 at 6 15:05 asleep, shown 00:20:05",
                           "examined, quarter hour",
                           "finished"};
        // 14:00 came on the 6th, 7th and 8th, so alarm 1 is told once, at its latest time, with a
        // count of 3. Alarm 2 passed on the 6th and 7th as well, but it rings now and is not also
        // told as missed.
        QTest::newRow("two days asleep: each alarm once, the gap said")
            << At(8, 15, 5, 0)
            << QStringList{"shown",
                           "day",
                           "missed 1 at 8 14:00 asleep since 6 13:05, 3 times, shown 15:05:00",
                           "due 2",
                           "examined, quarter hour",
                           "finished"};
        QTest::newRow("set back: nothing missed") << At(6, 12, 1, 0) << QuietMinute;
        QTest::newRow("one minute is no jump") << At(6, 13, 6, 0) << QuietMinute;
    }
    void aJumpTellsTheMinutesNoBeatSaw()
    {
        QFETCH(QDateTime, after);
        QFETCH(QStringList, events);
        Watch w(At(6, 13, 5, 42), {{"14:00", true}, {"15:05", true}});
        w.watch.Start();
        w.BeatAt(At(6, 13, 5, 50));
        w.watch.CheckAlarms(At(6, 13, 5)); // the day check is behind it
        // The row that goes back to 12:01 cannot be a sleep, so it sets the clock instead.
        QCOMPARE(after < At(6, 13, 5) ? w.BeatAt(after) : w.SleepTo(after), events);
        QCOMPARE(w.record.recorded, QDateTime(after.date(), QTime(after.time().hour(), after.time().minute())));
    }

    // The minute watched is the computer's time plus the offset: 13:05:44 with an offset of 3
    // shows 13:08:44, so the alarm rings within the same computer minute. The record takes the
    // shown minute too, the one that alarm times are compared with.
    void theInternetClocksOffsetMovesTheMinute()
    {
        Watch w(At(6, 13, 5, 42), {{"13:08", true}});
        w.watch.Start();
        w.watch.CheckAlarms(At(6, 13, 5));
        QCOMPARE(w.BeatAt(At(6, 13, 5, 43)), QStringList{});
        w.offset = QStringLiteral("3");
        // The same computer minute, but the displayed clock now reads 13:08.
        QCOMPARE(w.BeatAt(At(6, 13, 5, 44)), (QStringList{"shown", "due 1", "examined", "finished"}));
        QCOMPARE(w.record.recorded, At(6, 13, 8));
    }

    // The first check tells the day whatever the date, here at 23:59. Midnight tells it for the
    // 7th and is a quarter hour as well; 00:01 is a plain minute again.
    void theDayIsToldOncePerDate()
    {
        Watch w(At(6, 23, 58, 30));
        w.watch.Start();
        QCOMPARE(w.BeatAt(At(6, 23, 59, 0, 1)), (QStringList{"shown", "day", "examined", "finished"}));
        QCOMPARE(w.BeatAt(At(7, 0, 0, 0, 1)), (QStringList{"shown", "day", "examined, quarter hour", "finished"}));
        QCOMPARE(w.BeatAt(At(7, 0, 1, 0, 1)), QuietMinute);
    }

    void clockPaths_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QStringList>("table"); // expiries; "T" before one: a timer
        QTest::addColumn<Path>("path");
        QTest::addColumn<QStringList>("rings"); // the alarms told due or missed on the way, in order

        // The clock reads 01:59 and then 03:00. The alarms at 02:00 and 02:30 have no minute of
        // their own, so they are told at 03:00, by their own times, ahead of the alarm set for
        // 03:00. The cause is "running" because no beat was late.
        QTest::newRow("daylight time begins while running")
            << On(3, 8, 1, 58, 30) << QStringList{"02:00", "02:30", "03:00", "01:59"}
            << Path{{Step::Run, On(3, 8, 3, 1, 10)}}
            << QStringList{"due 4 at 01:59", "missed 1 at 8 03:00 running, skipped 02:00, shown 03:00",
                           "missed 2 at 8 03:00 running, skipped 02:30, shown 03:00", "due 3 at 03:00"};
        QTest::newRow("asleep over the skipped hour")
            << On(3, 8, 1, 30, 30) << QStringList{"02:30", "03:15", "03:30"} << Path{{Step::Sleep, On(3, 8, 3, 30, 5)}}
            << QStringList{"missed 1 at 8 03:00 asleep, skipped 02:30, shown 03:30",
                           "missed 2 at 8 03:15 asleep, shown 03:30", "due 3 at 03:30"};
        // The path passes 01:30 twice, at 06:30 and at 07:30 UTC. The second ring needs the
        // Ringing mark of the first cleared, which the Run step does after each beat.
        QTest::newRow("daylight time ends: the repeated hour rings in each pass")
            << On(11, 1, 0, 59, 30) << QStringList{"01:30", "02:00"} << Path{{Step::Run, Utc(11, 1, 8, 0, 10)}}
            << QStringList{"due 1 at 01:30", "due 1 at 01:30", "due 2 at 02:00"};
        // 10:04 and 09:04 share the minute number 4, so comparing that number alone would show no
        // change and lose the alarm at 09:04. The next row does the same with the date: the clock
        // reads 10:04 on both days.
        QTest::newRow("set back by whole hours: the minute it lands on")
            << On(1, 6, 10, 3, 30) << QStringList{"10:04", "09:04", "09:05"}
            << Path{{Step::Run, On(1, 6, 10, 4, 20)}, {Step::Set, On(1, 6, 9, 4, 15)}, {Step::Run, On(1, 6, 9, 5, 10)}}
            << QStringList{"due 1 at 10:04", "due 2 at 09:04", "due 3 at 09:05"};
        QTest::newRow("set back a day: the same minute, a day before")
            << On(1, 6, 10, 3, 30) << QStringList{"10:04"}
            << Path{{Step::Run, On(1, 6, 10, 4, 20)}, {Step::Set, On(1, 5, 10, 4, 25)}}
            << QStringList{"due 1 at 10:04", "due 1 at 10:04"};
        QTest::newRow("set forward") << On(1, 6, 10, 0, 30) << QStringList{"10:30", "11:00", "11:30"}
                                     << Path{{Step::Set, On(1, 6, 11, 0, 10)}, {Step::Run, On(1, 6, 11, 1, 10)}}
                                     << QStringList{"missed 1 at 6 10:30 clock moved, shown 11:00", "due 2 at 11:00"};
        QTest::newRow("held up") << On(1, 6, 10, 0, 30) << QStringList{"10:02", "10:03"}
                                 << Path{{Step::HeldUp, On(1, 6, 10, 3, 10)}}
                                 << QStringList{"missed 1 at 6 10:02 held up, shown 10:03", "due 2 at 10:03"};
        // The clock reads 13:06 before and after, but the date differs, so alarm 1 rings again.
        // From minute to minute the gap is 1440 minutes, which is not over a day, so 20:00 is told
        // without a since.
        QTest::newRow("a sleep of exactly a day: the wake minute at once")
            << On(1, 6, 13, 5, 30) << QStringList{"13:06", "20:00"}
            << Path{{Step::Run, On(1, 6, 13, 6, 10)}, {Step::Sleep, On(1, 7, 13, 6, 0)}}
            << QStringList{"due 1 at 13:06", "missed 2 at 6 20:00 asleep, shown 13:06", "due 1 at 13:06"};
        // 14:05 came on the 6th, 7th, 8th and 9th and is told at the last of these. A timer counts
        // once, at its first time, 14:00 on the 6th, so it comes first although its number is
        // higher.
        QTest::newRow("three days asleep: the gap said, a timer at its own time")
            << On(1, 6, 13, 5, 30) << QStringList{"14:05", "T14:00", "15:00"} << Path{{Step::Sleep, On(1, 9, 15, 0, 5)}}
            << QStringList{"missed 2 at 6 14:00 asleep since 6 13:05, 1 times, shown 15:00",
                           "missed 1 at 9 14:05 asleep since 6 13:05, 4 times, shown 15:00", "due 3 at 15:00"};
    }
    // A leading T in the table makes a timer, and right(5) takes the time from both "T14:00" and
    // "15:00". The rings go into a list of their own, because the fixture's list is emptied at
    // each beat and leaves out skipped times.
    void clockPaths()
    {
        QFETCH(QDateTime, start);
        QFETCH(QStringList, table);
        QFETCH(Path, path);
        QFETCH(QStringList, rings);
        Watch w(start);
        w.alarms.AlarmCount = static_cast<std::int16_t>(table.size());
        for (int n = 1; n <= table.size(); ++n) {
            AlarmRecord& a = w.alarms.Alarm(n);
            a.TypeTimer = table.at(n - 1).startsWith(QLatin1Char('T'));
            a.Expire = table.at(n - 1).right(5);
            a.AlarmSet = true;
        }
        QStringList told;
        QObject::connect(&w.watch, &MinuteWatch::AlarmsDue, [&](const QList<int>& numbers) {
            for (int n : numbers)
                told << QStringLiteral("due %1 at %2").arg(n).arg(w.clock.Now().toString(QStringLiteral("HH:mm")));
        });
        QObject::connect(&w.watch, &MinuteWatch::AlarmsMissed,
                         [&](const QList<MissedAlarm>& missed, const QDateTime& shown, MissedWhile cause) {
                             for (const MissedAlarm& m : missed) {
                                 QString detail = CauseName(cause);
                                 if (m.skippedTime)
                                     detail += QStringLiteral(", skipped ") +
                                         m.skippedTime->toString(QStringLiteral("HH:mm"));
                                 if (m.since.isValid())
                                     detail += QStringLiteral(" since %1, %2 times")
                                                   .arg(m.since.toString(QStringLiteral("d HH:mm")))
                                                   .arg(m.timesDue);
                                 told << QStringLiteral("missed %1 at %2 %3, shown %4")
                                             .arg(m.n)
                                             .arg(m.due.toString(QStringLiteral("d HH:mm")), detail,
                                                  shown.toString(QStringLiteral("HH:mm")));
                             }
                         });
        w.watch.Start();
        for (const Step& step : path) {
            switch (step.kind) {
            case Step::Run:
                while (w.clock.Now() < step.to) {
                    // Half-minute steps, the last cut short to end exactly at step.to: the 160
                    // seconds from 01:58:30 to 03:01:10 on 8 March make five steps of 30 seconds
                    // and one of 10. No minute on the way goes without a beat.
                    w.clock.AdvanceMs(std::min<qint64>(30000, w.clock.Now().msecsTo(step.to)));
                    w.Beat();
                    for (int n = 1; n <= w.alarms.AlarmCount; ++n)
                        w.alarms.Alarm(n).Ringing = false; // answered at once
                }
                break;
            case Step::Sleep:
                w.SleepTo(step.to);
                break;
            case Step::HeldUp:
                // One long advance and a single beat: the computer stays awake, so the watch has
                // to tell this gap from a sleep of the same length.
                w.clock.AdvanceMs(w.clock.Now().msecsTo(step.to));
                w.Beat();
                break;
            case Step::Set:
                w.BeatAt(step.to);
                break;
            }
            for (int n = 1; n <= w.alarms.AlarmCount; ++n)
                w.alarms.Alarm(n).Ringing = false;
        }
        QCOMPARE(told, rings);
    }

    // In UTC the gap runs from 06:40 to 07:20. 01:50 came at 06:50 and 01:10 at 07:10, so both are
    // missed, in that order. 01:30 came at 06:30, before the record, and comes again at 07:30,
    // after the start, so alarm 2 is not told.
    void restartInTheRepeatedHour()
    {
        // Recorded at 01:40 in daylight time; started 40 minutes later, at 01:20 in standard time.
        Watch w(Utc(11, 1, 7, 20, 30), {{"01:50", true}, {"01:30", true}, {"01:10", true}});
        w.record.recorded = Utc(11, 1, 6, 40);
        w.watch.Start();
        QCOMPARE(w.events,
                 (QStringList{"missed 1 at 1 01:50 not running, shown 01:20:30",
                              "missed 3 at 1 01:10 not running, shown 01:20:30"}));
        // Compared as milliseconds since the epoch, because 01:20 names two moments an hour apart
        // and the record has to keep the second.
        QCOMPARE(w.record.recorded->toMSecsSinceEpoch(), Utc(11, 1, 7, 20).toMSecsSinceEpoch());
    }

    // The alarm at 13:02 lies between the record and the start, so it would be told as missed if
    // the record could be written. The failure is still there at 13:06, but that beat does not
    // report it again.
    void aRecordThatCannotBeWrittenIsNotTrusted()
    {
        Watch w(At(6, 13, 5, 42), {{"13:02", true}});
        w.record.recorded = At(6, 13, 0);
        w.record.failure = QStringLiteral("LastRunning: Permission denied");
        w.watch.Start();
        // It may be older than the last run: alarms answered then would ring again.
        QCOMPARE(w.events, QStringList{"not recorded at start: LastRunning: Permission denied"});
        QCOMPARE(w.BeatAt(At(6, 13, 6, 0, 1)), (QStringList{"shown", "day", "examined", "finished"}));
    }

    // The failure sets in after Start has written once. It is told at the end of the 13:06 beat
    // and not at 13:07, yet the watch goes on trying: the start and two new minutes make 3 writes.
    void aFailureLaterIsToldOnce()
    {
        Watch w(At(6, 13, 5, 42));
        w.watch.Start();
        w.record.failure = QStringLiteral("LastRunning: No space left on device");
        QCOMPARE(w.BeatAt(At(6, 13, 6, 0, 1)).last(), "not recorded: LastRunning: No space left on device");
        QCOMPARE(w.BeatAt(At(6, 13, 7, 0, 1)), QuietMinute);
        QCOMPARE(w.record.writes, 3);
    }

    // A clock stepped back a few seconds just after an alarm's minute (as an
    // NTP step does) shows that minute again: an alarm that still rings is
    // not due a second time; one answered meanwhile is.
    void aStepBackOverTheMinuteRingsNoAlarmTwice_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::newRow("still ringing") << false;
        QTest::newRow("answered meanwhile") << true;
    }
    void aStepBackOverTheMinuteRingsNoAlarmTwice()
    {
        QFETCH(bool, answered);
        Watch w(At(6, 13, 5, 42), {{"13:06", true}, {"13:05", true}});
        w.watch.Start();
        QCOMPARE(w.BeatAt(At(6, 13, 6, 0, 300)), (QStringList{"shown", "day", "due 1", "examined", "finished"}));
        // The fixture marked alarm 1 as ringing when it was told due. Keeping the mark makes the
        // returning 13:06 a quiet minute; clearing it lets the alarm ring again.
        w.alarms.Alarm(1).Ringing = !answered;
        QCOMPARE(w.BeatAt(At(6, 13, 5, 57)), QuietMinute); // 13:05 again: its alarm rang at start-up
        const QStringList again = w.BeatAt(At(6, 13, 6, 0, 200));
        const QStringList rungAgain{"shown", "due 1", "examined", "finished"};
        QCOMPARE(again, answered ? rungAgain : QuietMinute);
    }

    // A 5-minute timer set at 10:05:20 rings once its five minutes of real
    // time (to the minute its Expire named) have passed, whatever is done to
    // the clock meanwhile: never as missed, and each move of its expiry told first.
    void aTimerRingsAfterItsIntervalWhateverTheClock_data()
    {
        // The expiry starts as 10:10. Seventeen minutes back move it to 09:53 and seventeen
        // forward to 10:27, so the real time left stays the same. A step of 5 s leaves it alone:
        // the clock then reaches 10:10 five seconds later, hence the 6000 ms allowed.
        QTest::addColumn<qint64>("stepMs"); // the clock set by this at 10:06:30
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<qint64>("lateMs"); // in real time, after the end of its minute, at most
        QTest::newRow("left alone") << qint64(0) << QStringList{"due 1"} << qint64(1000);
        QTest::newRow("set back 17 minutes")
            << qint64(-17 * 60000) << QStringList{"moved 1 to 09:53, back", "due 1"} << qint64(1000);
        QTest::newRow("set forward 17 minutes")
            << qint64(17 * 60000) << QStringList{"moved 1 to 10:27, forward", "due 1"} << qint64(1000);
        QTest::newRow("set back 5 s") << qint64(-5000) << QStringList{"due 1"} << qint64(6000);
    }
    void aTimerRingsAfterItsIntervalWhateverTheClock()
    {
        QFETCH(qint64, stepMs);
        QFETCH(QStringList, told);
        QFETCH(qint64, lateMs);
        Watch w(At(6, 10, 5, 20));
        w.alarms.AlarmCount = 1;
        AlarmRecord& timer = w.alarms.Alarm(1);
        timer.TypeTimer = timer.AlarmSet = true;
        StartTimer(timer, QStringLiteral("00:05"), w.clock.Now(), w.clock.SinceBootMs());
        // Counted in time since boot, which setting the clock must not change: from 10:05:20 it is
        // 280000 ms to 10:10:00.
        const qint64 due = w.clock.SinceBootMs() + 4 * 60000 + 40000; // 10:10:00 as the clock read at the start
        QObject::connect(&w.watch, &MinuteWatch::TimersFollowedClock, [&w](const QList<MovedTimer>& moved) {
            for (const MovedTimer& m : moved)
                w.events << QStringLiteral("moved %1 to %2, %3")
                                .arg(m.n)
                                .arg(w.alarms.Alarm(m.n).Expire, m.setBack ? "back" : "forward");
        });
        w.watch.Start();
        QStringList seen;
        qint64 rangAt = -1;
        // Beats once a second for at most 20 minutes and stops at the ring. Second 70 is 10:06:30,
        // where the clock is set. Without a ring rangAt stays -1 and the last check fails.
        for (int second = 1; second <= 20 * 60 && rangAt < 0; ++second) {
            w.clock.AdvanceMs(1000);
            if (second == 70)
                w.clock.Set(w.clock.Now().addMSecs(stepMs));
            for (const QString& event : w.Beat()) {
                if (event.startsWith("moved") || event.startsWith("due") || event.startsWith("missed"))
                    seen << event;
                if (event.startsWith("due"))
                    rangAt = w.clock.SinceBootMs();
            }
        }
        QCOMPARE(seen, told);
        QVERIFY2(rangAt >= due && rangAt <= due + lateMs, qPrintable(QString::number(rangAt - due)));
    }

    // Calls CheckAlarms directly, so the events have to be cleared by hand. With the Ringing mark
    // cleared as well, the silence of the second call shows that the minute itself is remembered;
    // not even "examined" is told.
    void aMinuteIsCheckedOnce()
    {
        Watch w(At(6, 13, 5, 42), {{"13:06", true}});
        w.watch.CheckAlarms(At(6, 13, 6));
        w.events.clear();
        w.alarms.Alarm(1).Ringing = false; // answered; the minute has been checked all the same
        w.watch.CheckAlarms(At(6, 13, 6));
        QCOMPARE(w.events, QStringList{});
    }
};

QTEST_GUILESS_MAIN(TestMinuteWatch)
#include "test_minutewatch.moc"
