#include "alarms/MinuteWatch.h"
#include "support/FakeClock.h"
#include "support/MemoryLastRunning.h"

#include <QTest>

namespace {

QDateTime At(int day, int hour, int minute, int second = 0, int msec = 0)
{
    return QDateTime(QDate(2026, 1, day), QTime(hour, minute, second, msec));
}

using Alarms = QList<std::pair<QString, bool>>; // expiry, armed

// The watch on a fake clock, with what it says written down in order.
struct Watch {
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
                                 events << QStringLiteral("missed %1 at %2 %3, shown %4")
                                               .arg(m.n)
                                               .arg(m.due.toString(QStringLiteral("d HH:mm")),
                                                    cause == MissedWhile::Asleep ? QStringLiteral("asleep")
                                                                                 : QStringLiteral("not running"),
                                                    shown.toString(QStringLiteral("HH:mm:ss")));
                                 alarms.Alarm(m.n).Ringing = true;
                             }
                         });
        QObject::connect(&watch, &MinuteWatch::MinuteExamined, [this](bool quarterHour) {
            events << (quarterHour ? QStringLiteral("examined, quarter hour") : QStringLiteral("examined"));
        });
        QObject::connect(&watch, &MinuteWatch::CheckFinished, [this] { events << QStringLiteral("finished"); });
    }

    // The beat at this moment of the computer clock.
    QStringList BeatAt(const QDateTime& moment)
    {
        events.clear();
        clock.Set(moment);
        watch.Beat(clock.MSecsSinceEpoch());
        return events;
    }

    FakeClock clock;
    MemoryLastRunning record;
    AlarmTableState alarms;
    QString offset = QStringLiteral("0");
    MinuteWatch watch{clock, record, alarms, offset};
    QStringList events;
};

const QStringList QuietMinute{"shown", "examined", "finished"};

} // namespace

class TestMinuteWatch : public QObject {
    Q_OBJECT
private slots:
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
        w.watch.CheckAlarms(start.time().hour(), start.time().minute()); // the first day check is behind it
        QCOMPARE(w.BeatAt(moment), events);
        QCOMPARE(w.record.recorded, QDateTime(moment.date(), QTime(moment.time().hour(), moment.time().minute())));
    }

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
        QTest::newRow("two days asleep: a day back at most, each alarm once")
            << At(8, 15, 5, 0)
            << QStringList{
                   "shown",   "day", "missed 1 at 8 14:00 asleep, shown 15:05:00", "due 2", "examined, quarter hour",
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
        w.watch.CheckAlarms(13, 5); // the day check is behind it
        QCOMPARE(w.BeatAt(after), events);
        QCOMPARE(w.record.recorded, QDateTime(after.date(), QTime(after.time().hour(), after.time().minute())));
    }

    void theInternetClocksOffsetMovesTheMinute()
    {
        Watch w(At(6, 13, 5, 42), {{"13:08", true}});
        w.watch.Start();
        w.watch.CheckAlarms(13, 5);
        QCOMPARE(w.BeatAt(At(6, 13, 5, 43)), QStringList{});
        w.offset = QStringLiteral("3");
        // The same computer minute, but the displayed clock now reads 13:08.
        QCOMPARE(w.BeatAt(At(6, 13, 5, 44)), (QStringList{"shown", "due 1", "examined", "finished"}));
        QCOMPARE(w.record.recorded, At(6, 13, 8));
    }

    void theDayIsToldOncePerDate()
    {
        Watch w(At(6, 23, 58, 30));
        w.watch.Start();
        QCOMPARE(w.BeatAt(At(6, 23, 59, 0, 1)), (QStringList{"shown", "day", "examined", "finished"}));
        QCOMPARE(w.BeatAt(At(7, 0, 0, 0, 1)), (QStringList{"shown", "day", "examined, quarter hour", "finished"}));
        QCOMPARE(w.BeatAt(At(7, 0, 1, 0, 1)), QuietMinute);
    }

    void aMinuteIsCheckedOnce()
    {
        Watch w(At(6, 13, 5, 42), {{"13:06", true}});
        w.watch.CheckAlarms(13, 6);
        w.events.clear();
        w.alarms.Alarm(1).Ringing = false; // answered; the minute has been checked all the same
        w.watch.CheckAlarms(13, 6);
        QCOMPARE(w.events, QStringList{});
    }
};

QTEST_GUILESS_MAIN(TestMinuteWatch)
#include "test_minutewatch.moc"
