/*
 * Checks how AlarmOfRecorded finds the alarm that a recorded window belongs to, even after the
 * table has changed. Each row describes a RingingAlarm and the alarm numbers already taken, then
 * gives the alarm number expected, with 0 for none. The test runs once per row against a new
 * Table(). Together the rows fix an order: an Id found in the table decides, then number with
 * message, then message with expiry.
 */
#include "alarms/RecordedWindows.h"

#include <QTest>

namespace {

// Three alarms: "Gate" at 06:00 (Id g), "Yard" at 07:00 (Id y), "Gate" at 08:00 (Id h).
AlarmTableState Table()
{
    AlarmTableState alarms;
    alarms.AlarmCount = 3;
    const QStringList messages{"Gate", "Yard", "Gate"};
    const QStringList expiries{"06:00", "07:00", "08:00"};
    const QStringList ids{"g", "y", "h"};
    // Alarms count from 1 and the lists from 0, hence n - 1.
    for (int n = 1; n <= 3; ++n) {
        alarms.Alarm(n).Message = messages.at(n - 1);
        alarms.Alarm(n).Expire = expiries.at(n - 1);
        alarms.Alarm(n).Id = ids.at(n - 1);
    }
    return alarms;
}

} // namespace

class TestRecordedWindows : public QObject {
    Q_OBJECT
private slots:
    void theAlarmARecordedWindowWasFor_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expire");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QList<int>>("taken");
        QTest::addColumn<int>("alarm");
        // Alarm 1 is a Gate, and neither this message nor this expiry is in the table, so only the
        // Id y leads to alarm 2.
        QTest::newRow("by its Id, edited and moved since") << 1 << "Yard west"
                                                           << "09:00"
                                                           << "y" << QList<int>{} << 2;
        QTest::newRow("by its Id, already taken") << 2 << "Yard"
                                                  << "07:00"
                                                  << "y" << QList<int>{2} << 0;
        // No alarm expires at 11:11, so number and message together are enough.
        QTest::newRow("no Id: its number and message") << 3 << "Gate"
                                                       << "11:11"
                                                       << "" << QList<int>{} << 3;
        // Alarm 2 is Yard, so the number fails; of the two Gate alarms only 3 expires at 08:00.
        QTest::newRow("no Id: moved, by message and expiry") << 2 << "Gate"
                                                             << "08:00"
                                                             << "" << QList<int>{} << 3;
        QTest::newRow("an Id of none: an older file's alarm") << 1 << "Gate"
                                                              << "06:00"
                                                              << "x" << QList<int>{} << 1;
        // Alarm 1 fits by number and message but is taken, so the search goes on to message and
        // expiry.
        QTest::newRow("no Id: the one at its number taken") << 1 << "Gate"
                                                            << "08:00"
                                                            << "" << QList<int>{1} << 3;
        QTest::newRow("gone from the table") << 4 << "Pump"
                                             << "05:00"
                                             << "p" << QList<int>{} << 0;
        // A message alone is no match: no Gate expires at 05:00.
        QTest::newRow("no Id, another message at its number") << 2 << "Gate"
                                                              << "05:00"
                                                              << "" << QList<int>{} << 0;
    }
    void theAlarmARecordedWindowWasFor()
    {
        QFETCH(int, number);
        QFETCH(QString, message);
        QFETCH(QString, expire);
        QFETCH(QString, id);
        QFETCH(QList<int>, taken);
        QFETCH(int, alarm);
        RingingAlarm recorded;
        recorded.number = number;
        recorded.message = message;
        recorded.expire = expire;
        recorded.id = id;
        QCOMPARE(AlarmOfRecorded(Table(), recorded, taken), alarm);
    }
};

QTEST_GUILESS_MAIN(TestRecordedWindows)
#include "test_recordedwindows.moc"
