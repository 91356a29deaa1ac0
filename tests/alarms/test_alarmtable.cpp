#include "alarms/AlarmTable.h"
#include "support/MemorySettingsStore.h"

#include <QTest>

namespace {

AlarmRecord Timer(const QString& message)
{
    AlarmRecord a;
    a.Message = message;
    a.TypeTimer = true;
    a.Expire = QStringLiteral("10:45");
    a.Interval = QStringLiteral("00:15");
    a.Repeat = true;
    a.AlarmSet = true;
    return a;
}

AlarmRecord SafetyCheck(const QString& message)
{
    AlarmRecord a;
    a.Message = message;
    a.Expire = QStringLiteral(" ");
    a.Safety = true;
    a.Repeat = true;
    a.LastPosition = QStringLiteral("14:05 Unit 7 at the north gate");
    a.AudioPath = QStringLiteral("/home/op/bell.wav");
    return a;
}

// The nine keys of alarm 1 as saving writes them for an alarm with the empty values.
const QStringList EmptyAlarmWritten = {"Alarms/Message 1=",   "Alarms/TypeTimer 1=False", "Alarms/Expire 1=",
                                       "Alarms/Interval 1=",  "Alarms/Repeat 1=0",        "Alarms/AlarmSet 1=False",
                                       "Alarms/AudioPath 1=", "Alarms/Safety 1=0",        "Alarms/LastPosition 1="};

} // namespace

class TestAlarmTable : public QObject {
    Q_OBJECT

    MemorySettingsStore store;

private slots:
    void init() { store = MemorySettingsStore(); }

    void emptyStoreHasNoAlarmsAndSavesOnlyTheCount()
    {
        AlarmTableState alarms;
        QVERIFY(LoadAlarms(store, alarms).isEmpty());
        QCOMPARE(alarms.AlarmCount, 0);
        QVERIFY(SaveAlarms(alarms, store));
        QCOMPARE(store.WriteOrder(), QStringList{"Alarms/Count"});
        QCOMPARE(store.Read("Alarms", "Count", ""), QStringLiteral("0"));
    }

    void keysAndValueForms()
    {
        AlarmTableState alarms;
        alarms.AlarmCount = 2;
        alarms.Alarm(1) = Timer("Coffee");
        alarms.Alarm(1).Ringing = true;
        alarms.Alarm(2) = SafetyCheck("Unit 7");
        QVERIFY(SaveAlarms(alarms, store));
        QCOMPARE(store.WriteOrder().first(), QStringLiteral("Alarms/Count"));
        QCOMPARE(store.WriteOrder().mid(1, 9),
                 (QStringList{"Alarms/Message 1", "Alarms/TypeTimer 1", "Alarms/Expire 1", "Alarms/Interval 1",
                              "Alarms/Repeat 1", "Alarms/AlarmSet 1", "Alarms/AudioPath 1", "Alarms/Safety 1",
                              "Alarms/LastPosition 1"}));
        QCOMPARE(store.WriteOrder().size(), 19); // nothing for Ringing
        QCOMPARE(store.Read("Alarms", "TypeTimer 1", ""), QStringLiteral("True"));
        QCOMPARE(store.Read("Alarms", "AlarmSet 2", ""), QStringLiteral("False"));
        QCOMPARE(store.Read("Alarms", "Repeat 1", ""), QStringLiteral("1"));
        QCOMPARE(store.Read("Alarms", "Expire 2", ""), QStringLiteral(" "));
        QCOMPARE(store.Read("Alarms", "LastPosition 2", ""), QStringLiteral("14:05 Unit 7 at the north gate"));

        AlarmTableState loaded;
        LoadAlarms(store, loaded);
        QCOMPARE(loaded.AlarmCount, 2);
        AlarmRecord expected = alarms.Alarm(1);
        expected.Ringing = false; // never stored
        QCOMPARE(loaded.Alarm(1), expected);
        QCOMPARE(loaded.Alarm(2), alarms.Alarm(2));
    }

    void keysBeyondTheCountStayAndAreIgnored()
    {
        AlarmTableState alarms;
        alarms.AlarmCount = 2;
        alarms.Alarm(1) = Timer("first");
        alarms.Alarm(2) = SafetyCheck("second");
        SaveAlarms(alarms, store);
        // Alarm 1 deleted: the later alarm moves down one slot.
        alarms.Alarm(1) = alarms.Alarm(2);
        alarms.Alarm(2) = AlarmRecord();
        alarms.AlarmCount = 1;
        SaveAlarms(alarms, store);
        QCOMPARE(store.Read("Alarms", "Count", ""), QStringLiteral("1"));
        QCOMPARE(store.Read("Alarms", "Message 1", ""), QStringLiteral("second"));
        QCOMPARE(store.Read("Alarms", "Message 2", ""), QStringLiteral("second"));
        AlarmTableState loaded;
        LoadAlarms(store, loaded);
        QCOMPARE(loaded.AlarmCount, 1);
        QCOMPARE(loaded.Alarm(2), AlarmRecord());
    }

    void readBackConversions_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("written");
        QTest::newRow("minus one is true") << "TypeTimer 1"
                                           << "-1"
                                           << "True";
        QTest::newRow("lower-case true") << "AlarmSet 1"
                                         << "true"
                                         << "True";
        QTest::newRow("zero is false") << "AlarmSet 1"
                                       << "0"
                                       << "False";
        QTest::newRow("message with a comma") << "Message 1"
                                              << "Unit 7, gate"
                                              << "Unit 7, gate";
    }
    void readBackConversions()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, written);
        store.Write("Alarms", "Count", "1");
        store.Write("Alarms", key, stored);
        AlarmTableState alarms;
        LoadAlarms(store, alarms);
        MemorySettingsStore out;
        SaveAlarms(alarms, out);
        QCOMPARE(out.Read("Alarms", key, "<missing>"), written);
    }

    void eachFieldRoundTripsOnItsOwn_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::newRow("message") << "Message 1"
                                 << "Unit 7";
        QTest::newRow("timer") << "TypeTimer 1"
                               << "True";
        QTest::newRow("expiry") << "Expire 1"
                                << "10:45";
        QTest::newRow("interval") << "Interval 1"
                                  << "00:15";
        QTest::newRow("retained") << "Repeat 1"
                                  << "1";
        QTest::newRow("set") << "AlarmSet 1"
                             << "True";
        QTest::newRow("own sound") << "AudioPath 1"
                                   << "/sounds/bell.wav";
        QTest::newRow("safety check") << "Safety 1"
                                      << "1";
        QTest::newRow("last check-in") << "LastPosition 1"
                                       << "14:05 Unit 7 at the north gate";
    }
    void eachFieldRoundTripsOnItsOwn()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        store.Write("Alarms", "Count", "1");
        store.Write("Alarms", key, stored);
        AlarmTableState alarms;
        LoadAlarms(store, alarms);
        MemorySettingsStore out;
        QVERIFY(SaveAlarms(alarms, out));

        QStringList expected = QStringList{"Alarms/Count=1"} + EmptyAlarmWritten;
        for (QString& line : expected)
            if (line.startsWith("Alarms/" + key + '='))
                line = "Alarms/" + key + '=' + stored;
        QStringList written;
        for (const QString& k : out.WriteOrder())
            written.append(k + '=' + out.Read("Alarms", k.section('/', 1), "<missing>"));
        QCOMPARE(written, expected);
    }

    void yesNoOutsideItsFormKeepsTheField_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::newRow("retained 2") << "Repeat 1"
                                    << "2";
        QTest::newRow("safety check -1") << "Safety 1"
                                         << "-1";
    }
    void yesNoOutsideItsFormKeepsTheField()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        store.Write("Alarms", "Count", "1");
        store.Write("Alarms", key, stored);
        AlarmTableState alarms;
        alarms.Alarm(1) = SafetyCheck("Unit 7"); // retained and a safety check before loading
        QVERIFY(LoadAlarms(store, alarms).isEmpty());
        MemorySettingsStore out;
        QVERIFY(SaveAlarms(alarms, out));
        QCOMPARE(out.Read("Alarms", key, "<missing>"), QStringLiteral("1"));
    }

    void unreadableFieldKeepsItsValueAndTheRestLoads()
    {
        store.Write("Alarms", "Count", "2");
        store.Write("Alarms", "Message 2", "Unit 9");
        store.Write("Alarms", "Repeat 2", "often");
        store.Write("Alarms", "Safety 2", "1");
        store.Write("Alarms", "AlarmSet 2", "maybe");
        AlarmTableState alarms;
        alarms.Alarm(2).Repeat = true; // the value it had
        QVERIFY(LoadAlarms(store, alarms).isEmpty());
        QCOMPARE(alarms.Alarm(2).Message, QStringLiteral("Unit 9"));
        QCOMPARE(alarms.Alarm(2).Repeat, true);
        QCOMPARE(alarms.Alarm(2).AlarmSet, false);
        QCOMPARE(alarms.Alarm(2).Safety, true);
    }

    void badCount_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("loaded");
        QTest::addColumn<QString>("message");
        QTest::newRow("letters") << "many" << 0 << "[Alarms] Count = \"many\"";
        QTest::newRow("negative") << "-4" << 0 << "[Alarms] Count = \"-4\"";
        QTest::newRow("beyond the table") << "45" << 30 << "[Alarms] Count = \"45\" (Veltrane keeps at most 30 alarms";
    }
    void badCount()
    {
        QFETCH(QString, count);
        QFETCH(int, loaded);
        QFETCH(QString, message);
        store.Write("Alarms", "Count", count);
        for (int n = 1; n <= 45; ++n)
            store.Write("Alarms", QStringLiteral("Message %1").arg(n), QStringLiteral("alarm %1").arg(n));
        AlarmTableState alarms;
        const QStringList unreadable = LoadAlarms(store, alarms);
        QCOMPARE(int(alarms.AlarmCount), loaded);
        QCOMPARE(unreadable.size(), 1);
        QVERIFY2(unreadable.first().startsWith(message), qPrintable(unreadable.first()));
        if (loaded == 30)
            QCOMPARE(alarms.Alarm(30).Message, QStringLiteral("alarm 30"));
    }
};

QTEST_GUILESS_MAIN(TestAlarmTable)
#include "test_alarmtable.moc"
