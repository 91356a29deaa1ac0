/*
 * Checks the alarm rules on plain records, without windows, clock or settings store: how a typed
 * time is normalised, which timer intervals run, at which minute an alarm is due, and what
 * deleting and Id giving do to the numbered slots. The table tests start from the three unlike
 * alarms that Three() builds, so a record that lands in the wrong slot shows up in a comparison.
 */
#include "alarms/AlarmRules.h"

#include <QSet>
#include <QTest>

namespace {

// Slots count from 1. Alarm 1 is a set timer, alarm 2 is not set, and alarm 3 is a set, repeating
// safety check, so two of the three are set.
AlarmTableState Three()
{
    AlarmTableState alarms;
    alarms.AlarmCount = 3;
    for (int n = 1; n <= 3; ++n) {
        AlarmRecord& a = alarms.Alarm(n);
        a.Message = QStringLiteral("alarm %1").arg(n);
        a.Expire = QStringLiteral("0%1:00").arg(n);
        a.AlarmSet = n != 2;
        a.Safety = n == 3;
        a.Repeat = a.Safety;
        a.TypeTimer = n == 1;
        a.Interval = QStringLiteral("00:2%1").arg(n);
        a.AudioPath = QStringLiteral("/sounds/%1.wav").arg(n);
        a.LastPosition = QStringLiteral("10:0%1 gate %1").arg(n);
    }
    return alarms;
}

} // namespace

class TestAlarmRules : public QObject {
    Q_OBJECT
private slots:
    void formatting_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("two digits") << "07:05"
                                    << "07:05";
        QTest::newRow("one-digit hour") << "7:05"
                                        << "07:05";
        QTest::newRow("hour 25") << "25:00"
                                 << "";
    }
    void formatting()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // A refused time comes back without a value, which value_or turns into the empty string
        // the "hour 25" row expects.
        QCOMPARE(FormatAsTime(typed).value_or(QString()), stored);
    }

    void timerIntervals_data()
    {
        QTest::addColumn<QString>("interval");
        QTest::addColumn<bool>("runs");
        // The accepted range is 00:01 to 23:59; 00:00 and 24:00 are the first values outside it on
        // either side.
        QTest::newRow("a minute") << "00:01" << true;
        QTest::newRow("the longest") << "23:59" << true;
        QTest::newRow("one digit hour") << "1:30" << true;
        QTest::newRow("nothing") << "00:00" << false;
        QTest::newRow("a whole day") << "24:00" << false;
        QTest::newRow("no time") << "99:99" << false;
        QTest::newRow("minute 60") << "00:60" << false;
        QTest::newRow("blank") << " " << false;
    }
    void timerIntervals()
    {
        QFETCH(QString, interval);
        QFETCH(bool, runs);
        QCOMPARE(IsTimerInterval(interval), runs);
    }

    void expiresAt_data()
    {
        QTest::addColumn<QString>("expire");
        QTest::addColumn<bool>("set");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<bool>("due");
        QTest::newRow("its minute") << "10:45" << true << 10 << 45 << true;
        QTest::newRow("another minute") << "10:45" << true << 10 << 46 << false;
        QTest::newRow("midnight") << "00:00" << true << 0 << 0 << true;
        QTest::newRow("not set") << "10:45" << false << 10 << 45 << false;
        // Asked at 1:00 because 25 - 24 = 1: an hour that wrapped round would ring then.
        QTest::newRow("typed as 25:00 never rings") << "25:00" << true << 1 << 0 << false;
        // A blank expiry reads as hour 0, minute 0, so a set alarm without a time is due at
        // midnight.
        QTest::newRow("blank expiry") << " " << true << 0 << 0 << true;
        QTest::newRow("one-digit hour read as a leading number") << "7:05" << true << 7 << 5 << true;
        QTest::newRow("a colon before one digit reads as minute 0") << "10:5" << true << 10 << 0 << true;
    }
    void expiresAt()
    {
        QFETCH(QString, expire);
        QFETCH(bool, set);
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(bool, due);
        AlarmRecord alarm;
        alarm.Expire = expire;
        alarm.AlarmSet = set;
        QCOMPARE(ExpiresAt(alarm, hour, minute), due);
    }

    void deletingMovesTheLaterAlarmsDown()
    {
        AlarmTableState alarms = Three();
        alarms.Alarm(3).Ringing = true;
        // A copy, not a reference, since deleting alarm 2 overwrites slot 3.
        const AlarmRecord third = alarms.Alarm(3);
        DeleteAlarm(alarms, 2);
        QCOMPARE(alarms.AlarmCount, 2);
        QCOMPARE(alarms.Alarm(1).Message, QStringLiteral("alarm 1"));
        QCOMPARE(alarms.Alarm(2), third); // the ringing mark moves with its alarm
        // The freed slot is not a default record: its Expire and Interval hold 00:00, where a new
        // AlarmRecord has them empty.
        AlarmRecord cleared;
        cleared.Expire = cleared.Interval = QStringLiteral("00:00");
        QCOMPARE(alarms.Alarm(3), cleared);
        QCOMPARE(CountSetAlarms(alarms), 2);
    }

    void deletingTheLastAndOutOfRange()
    {
        AlarmTableState alarms = Three();
        DeleteAlarm(alarms, 3);
        QCOMPARE(alarms.AlarmCount, 2);
        QCOMPARE(alarms.Alarm(3).Message, QString());
        // The count is 2 by now, so 7 lies past the end and 0 before the first slot; both calls
        // must change nothing.
        DeleteAlarm(alarms, 7);
        DeleteAlarm(alarms, 0);
        QCOMPARE(alarms.AlarmCount, 2);
    }

    // An Id of its own for each alarm: one it has is kept, whatever else is edited.
    void eachAlarmGetsAnIdOfItsOwn()
    {
        // Slot 1 has no Id, slot 3 repeats that of slot 2, and slot 4 holds only a space, so these
        // three need new ones. Of two equal Ids the earlier alarm keeps its own.
        AlarmTableState alarms = Three();
        alarms.AlarmCount = 5;
        alarms.Alarm(2).Id = QStringLiteral("kept");
        alarms.Alarm(3).Id = QStringLiteral("kept"); // a block copied by hand
        alarms.Alarm(4).Id = QStringLiteral(" ");
        alarms.Alarm(5).Id = QStringLiteral("own");
        GiveAlarmsIds(alarms);
        QCOMPARE(alarms.Alarm(2).Id, QStringLiteral("kept"));
        QCOMPARE(alarms.Alarm(5).Id, QStringLiteral("own"));
        QSet<QString> ids;
        for (int n = 1; n <= 5; ++n) {
            QVERIFY(!alarms.Alarm(n).Id.trimmed().isEmpty());
            ids.insert(alarms.Alarm(n).Id);
        }
        // A set drops duplicates, so five entries prove five different Ids.
        QCOMPARE(ids.size(), 5);

        const QString first = alarms.Alarm(1).Id;
        alarms.Alarm(1).Message = QStringLiteral("edited");
        GiveAlarmsIds(alarms);
        QCOMPARE(alarms.Alarm(1).Id, first);
        DeleteAlarm(alarms, 1); // the others move down with their Ids
        QCOMPARE(alarms.Alarm(1).Id, QStringLiteral("kept"));
    }
};

QTEST_GUILESS_MAIN(TestAlarmRules)
#include "test_alarmrules.moc"
