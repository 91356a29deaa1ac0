/*
 * Saves and loads the alarm table through a settings store in memory and checks the keys, their
 * order and the text form of the values. Several tests write raw text as a hand-edited file would
 * hold it, load it into an AlarmTableState and save that into a second, empty store, so what is
 * found there must have come through the state. LoadAlarms returns a line for each value it cannot
 * use, while the state keeps the original text for later saves until the value changes. Slots
 * count from 1, and Count decides how many are read, unless it is unreadable itself.
 */
#include "alarms/AlarmRules.h"
#include "alarms/AlarmTable.h"
#include "support/MemorySettingsStore.h"

#include <QTest>

namespace {

// A set, repeating timer with both times filled in; Safety, AudioPath and LastPosition keep their
// defaults, which SafetyCheck below fills instead.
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

// The counterpart of Timer: not set and not a timer. Expire is a single space, so a save or load
// that trimmed it would show in the comparison.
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

// The keys of alarm 1 as saving writes them for an alarm with the empty values:
// the nine of every settings file, then its Id.
const QStringList EmptyAlarmWritten = {"Alarms/Message 1=",   "Alarms/TypeTimer 1=False", "Alarms/Expire 1=",
                                       "Alarms/Interval 1=",  "Alarms/Repeat 1=0",        "Alarms/AlarmSet 1=False",
                                       "Alarms/AudioPath 1=", "Alarms/Safety 1=0",        "Alarms/LastPosition 1=",
                                       "Alarms/Id 1="};

} // namespace

// The store member is shared by the test methods, which write their starting keys into it.
class TestAlarmTable : public QObject {
    Q_OBJECT

    MemorySettingsStore store;

private slots:
    // Qt Test calls init() before each test function and each data row, so keys written for one
    // row cannot reach the next.
    void init() { store = MemorySettingsStore(); }

    void emptyStoreHasNoAlarmsAndSavesOnlyTheCount()
    {
        AlarmTableState alarms;
        QVERIFY(LoadAlarms(store, alarms).isEmpty());
        QCOMPARE(alarms.AlarmCount, 0);
        QVERIFY(SaveAlarms(alarms, store));
        // The order of writes also proves what is absent: with a count of 0 no slot gets a key.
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
        // mid(1, 10) skips Count and takes the ten keys of alarm 1, with the Id after the nine
        // older ones. The order is part of what is checked.
        QCOMPARE(store.WriteOrder().mid(1, 10),
                 (QStringList{"Alarms/Message 1", "Alarms/TypeTimer 1", "Alarms/Expire 1", "Alarms/Interval 1",
                              "Alarms/Repeat 1", "Alarms/AlarmSet 1", "Alarms/AudioPath 1", "Alarms/Safety 1",
                              "Alarms/LastPosition 1", "Alarms/Id 1"}));
        // One count and ten keys for each of two alarms: 1 + 2 * 10 = 21.
        QCOMPARE(store.WriteOrder().size(), 21); // nothing for Ringing
        // Two forms are in use for yes and no: TypeTimer and AlarmSet are written True or False,
        // Repeat and Safety 1 or 0.
        QCOMPARE(store.Read("Alarms", "TypeTimer 1", ""), QStringLiteral("True"));
        QCOMPARE(store.Read("Alarms", "AlarmSet 2", ""), QStringLiteral("False"));
        QCOMPARE(store.Read("Alarms", "Repeat 1", ""), QStringLiteral("1"));
        QCOMPARE(store.Read("Alarms", "Expire 2", ""), QStringLiteral(" "));
        QCOMPARE(store.Read("Alarms", "LastPosition 2", ""), QStringLiteral("14:05 Unit 7 at the north gate"));

        AlarmTableState loaded;
        LoadAlarms(store, loaded);
        // Loading into a fresh state shows that the records come from the store and not from what
        // was saved in memory.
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
        // Saved into the same store without emptying it, so the keys that the first save wrote for
        // alarm 2 are still there.
        SaveAlarms(alarms, store);
        QCOMPARE(store.Read("Alarms", "Count", ""), QStringLiteral("1"));
        // Both messages now read "second": slot 1 was overwritten, while saving one alarm neither
        // rewrites nor removes the keys of slot 2.
        QCOMPARE(store.Read("Alarms", "Message 1", ""), QStringLiteral("second"));
        QCOMPARE(store.Read("Alarms", "Message 2", ""), QStringLiteral("second"));
        AlarmTableState loaded;
        LoadAlarms(store, loaded);
        QCOMPARE(loaded.AlarmCount, 1);
        // The count of 1 keeps those left-over keys from coming back as an alarm.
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
        // A comma is ordinary text in a message and must neither split nor cut it.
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
        // A second store, so that the value read below was written by SaveAlarms and is not the
        // text put in above.
        MemorySettingsStore out;
        SaveAlarms(alarms, out);
        // The default "<missing>" tells a key that was not written from one written with an empty
        // value.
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
        QTest::newRow("id") << "Id 1"
                            << "5c1f09e2a7d34b60";
    }
    void eachFieldRoundTripsOnItsOwn()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        // Only Count and the one key are stored, so the other nine fields load from nothing and
        // must come out with their empty values.
        store.Write("Alarms", "Count", "1");
        store.Write("Alarms", key, stored);
        AlarmTableState alarms;
        LoadAlarms(store, alarms);
        MemorySettingsStore out;
        QVERIFY(SaveAlarms(alarms, out));

        // Starts from the lines of an empty alarm and replaces the one for this row: with the key
        // "Interval 1", "Alarms/Interval 1=" becomes "Alarms/Interval 1=00:15". The Id line stays
        // empty in the other rows, as saving gives out no Ids; that is the work of GiveAlarmsIds.
        QStringList expected = QStringList{"Alarms/Count=1"} + EmptyAlarmWritten;
        for (QString& line : expected)
            if (line.startsWith("Alarms/" + key + '='))
                line = "Alarms/" + key + '=' + stored;
        QStringList written;
        // WriteOrder gives "Alarms/Message 1"; section('/', 1) leaves "Message 1", the key that
        // Read wants.
        for (const QString& k : out.WriteOrder())
            written.append(k + '=' + out.Read("Alarms", k.section('/', 1), "<missing>"));
        // Comparing the whole lists also catches a wrong order, an extra key, and a value that
        // strayed into another field.
        QCOMPARE(written, expected);
    }

    // What a hand-edited yes/no field obviously means, written back in the field's own form.
    void yesNoFieldsReadWhatTheyMean_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("written");
        QTest::newRow("safety True") << "Safety 1"
                                     << "True" << true << "1";
        QTest::newRow("safety -1") << "Safety 1"
                                   << "-1" << true << "1";
        QTest::newRow("safety false") << "Safety 1"
                                      << "false" << false << "0";
        QTest::newRow("retained True") << "Repeat 1"
                                       << "True" << true << "1";
        // The spaces around -1 are deliberate: they are ignored on reading and gone when the value
        // is written back as 1.
        QTest::newRow("retained -1") << "Repeat 1"
                                     << " -1 " << true << "1";
        QTest::newRow("retained 0") << "Repeat 1"
                                    << "0" << false << "0";
        QTest::newRow("timer -1") << "TypeTimer 1"
                                  << "-1" << true << "True";
        QTest::newRow("timer 1") << "TypeTimer 1"
                                 << "1" << true << "True";
        QTest::newRow("timer 0") << "TypeTimer 1"
                                 << "0" << false << "False";
        QTest::newRow("set -1") << "AlarmSet 1"
                                << "-1" << true << "True";
        QTest::newRow("set TRUE") << "AlarmSet 1"
                                  << "TRUE" << true << "True";
    }
    void yesNoFieldsReadWhatTheyMean()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(bool, loaded);
        QFETCH(QString, written);
        store.Write("Alarms", "Count", "1");
        store.Write("Alarms", key, stored);
        AlarmTableState alarms;
        // An empty list means that these spellings count as readable and the operator is told
        // nothing.
        QCOMPARE(LoadAlarms(store, alarms), QStringList());
        const AlarmRecord& a = alarms.Alarm(1);
        // "Safety 1" gives "Safety". A name that matches none of the three tests below is taken as
        // AlarmSet, so a row for a further field needs a branch of its own.
        const QString field = key.section(' ', 0, 0);
        const bool value = field == "Safety" ? a.Safety
            : field == "Repeat"              ? a.Repeat
            : field == "TypeTimer"           ? a.TypeTimer
                                             : a.AlarmSet;
        QCOMPARE(value, loaded);
        MemorySettingsStore out;
        QVERIFY(SaveAlarms(alarms, out));
        QCOMPARE(out.Read("Alarms", key, "<missing>"), written);
    }

    // Anything else is named, the field keeps its value, and the text stays as written.
    void yesNoFieldsOutsideTheirFormAreNamedAndKept_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("named");
        // The whole report line is compared: section, key, the text as found, and the default in
        // that field's own form, 0 for Repeat and Safety, False for TypeTimer and AlarmSet.
        QTest::newRow("retained 2") << "Repeat 1"
                                    << "2"
                                    << "[Alarms] Repeat 1 = \"2\" (the default 0 is used)";
        QTest::newRow("safety yes") << "Safety 1"
                                    << "yes"
                                    << "[Alarms] Safety 1 = \"yes\" (the default 0 is used)";
        QTest::newRow("timer in words") << "TypeTimer 1"
                                        << "Timer"
                                        << "[Alarms] TypeTimer 1 = \"Timer\" (the default False is used)";
        QTest::newRow("set in words") << "AlarmSet 1"
                                      << "armed"
                                      << "[Alarms] AlarmSet 1 = \"armed\" (the default False is used)";
    }
    void yesNoFieldsOutsideTheirFormAreNamedAndKept()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, named);
        store.Write("Alarms", "Count", "1");
        store.Write("Alarms", key, stored);
        AlarmTableState alarms;
        QCOMPARE(LoadAlarms(store, alarms), QStringList{named});
        // The fresh record has these four fields false and only one of them was stored, so a true
        // here would mean that the unreadable text was taken as yes.
        QCOMPARE(alarms.Alarm(1).Safety || alarms.Alarm(1).Repeat || alarms.Alarm(1).TypeTimer ||
                     alarms.Alarm(1).AlarmSet,
                 false);
        MemorySettingsStore out;
        QVERIFY(SaveAlarms(alarms, out));
        // The second store never held the text, so the loaded state must have carried it along.
        QCOMPARE(out.Read("Alarms", key, "<missing>"), stored);
    }

    void unreadableFieldKeepsItsValueAndTheRestLoads()
    {
        store.Write("Alarms", "Count", "2");
        store.Write("Alarms", "Message 2", "Unit 9");
        store.Write("Alarms", "Repeat 2", "often");
        store.Write("Alarms", "Safety 2", "1");
        store.Write("Alarms", "AlarmSet 2", "maybe");
        // Repeat starts as true so that keeping the old value can be told from falling back to
        // false, which a fresh record could not show.
        AlarmTableState alarms;
        alarms.Alarm(2).Repeat = true; // the value it had
        // One entry each for "often" and "maybe"; the readable Message and Safety of the same
        // alarm load all the same.
        QCOMPARE(LoadAlarms(store, alarms).size(), 2);
        QCOMPARE(alarms.Alarm(2).Message, QStringLiteral("Unit 9"));
        QCOMPARE(alarms.Alarm(2).Repeat, true);
        QCOMPARE(alarms.Alarm(2).AlarmSet, false);
        QCOMPARE(alarms.Alarm(2).Safety, true);
    }

    // The operator's text goes with its alarm when an earlier one is deleted, and
    // gives way once the operator changes that field.
    void anUnreadTextStaysUntilItsFieldIsChanged()
    {
        // Alarm 1 has no keys and is there to be deleted. Alarms 2 and 3 each hold one unreadable
        // text, in different fields, so a text that ends up with the wrong alarm can be seen.
        store.Write("Alarms", "Count", "3");
        store.Write("Alarms", "Message 2", "Pump");
        store.Write("Alarms", "TypeTimer 2", "Timer");
        store.Write("Alarms", "Message 3", "Gate");
        store.Write("Alarms", "Safety 3", "yes");
        AlarmTableState alarms;
        QCOMPARE(LoadAlarms(store, alarms).size(), 2);
        QVERIFY(SaveAlarms(alarms, store));
        QCOMPARE(store.Read("Alarms", "TypeTimer 2", ""), QStringLiteral("Timer"));
        QCOMPARE(store.Read("Alarms", "Safety 3", ""), QStringLiteral("yes"));

        // Pump moves from slot 2 to 1 and Gate from 3 to 2. The kept texts must move with them:
        // "Timer" is now written under TypeTimer 1 and "yes" under Safety 2, while Safety 1 is a
        // plain 0.
        DeleteAlarm(alarms, 1);
        QVERIFY(SaveAlarms(alarms, store));
        QCOMPARE(store.Read("Alarms", "Message 1", ""), QStringLiteral("Pump"));
        QCOMPARE(store.Read("Alarms", "TypeTimer 1", ""), QStringLiteral("Timer"));
        QCOMPARE(store.Read("Alarms", "Safety 1", ""), QStringLiteral("0"));
        QCOMPARE(store.Read("Alarms", "Safety 2", ""), QStringLiteral("yes"));

        // These fields were false while their text was unread, so setting them to true is a
        // change: the kept "yes" and "Timer" give way to 1 and True.
        alarms.Alarm(2).Safety = alarms.Alarm(2).Repeat = true;
        alarms.Alarm(1).TypeTimer = true;
        QVERIFY(SaveAlarms(alarms, store));
        QCOMPARE(store.Read("Alarms", "Safety 2", ""), QStringLiteral("1"));
        QCOMPARE(store.Read("Alarms", "TypeTimer 1", ""), QStringLiteral("True"));
    }

    void badCount_data()
    {
        // The count column is the raw text under Count, stored is how many Message keys are
        // written, and loaded is how many alarms must come out.
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("loaded");
        QTest::addColumn<QString>("message");
        // With an unreadable count the number comes from the keys found: three messages give three
        // alarms. With 45 messages it stops at 30, the size of the table.
        QTest::newRow("letters") << "many" << 3 << 3 << "[Alarms] Count = \"many\" (the 3 alarms the file holds";
        QTest::newRow("negative") << "-1" << 2 << 2 << "[Alarms] Count = \"-1\" (the 2 alarms the file holds";
        QTest::newRow("negative, no alarms") << "-4" << 0 << 0 << "[Alarms] Count = \"-4\" (the default 0";
        QTest::newRow("letters, more than the table")
            << "many" << 45 << 30 << "[Alarms] Count = \"many\" (the 30 alarms the file holds";
        // Here 45 can be read as a number but exceeds the table, so the report gives the limit as
        // its reason and not the number of alarms found.
        QTest::newRow("beyond the table")
            << "45" << 45 << 30 << "[Alarms] Count = \"45\" (Veltrane keeps at most 30 alarms";
    }
    void badCount()
    {
        QFETCH(QString, count);
        QFETCH(int, stored);
        QFETCH(int, loaded);
        QFETCH(QString, message);
        store.Write("Alarms", "Count", count);
        for (int n = 1; n <= stored; ++n)
            store.Write("Alarms", QStringLiteral("Message %1").arg(n), QStringLiteral("alarm %1").arg(n));
        AlarmTableState alarms;
        const QStringList unreadable = LoadAlarms(store, alarms);
        QCOMPARE(int(alarms.AlarmCount), loaded);
        QCOMPARE(unreadable.size(), 1);
        // Only the start is compared, as the expected texts stop before the end of the message.
        QVERIFY2(unreadable.first().startsWith(message), qPrintable(unreadable.first()));
        // The last alarm shows that loading went right up to the limit; with none loaded there is
        // no slot to look at.
        if (loaded > 0)
            QCOMPARE(alarms.Alarm(loaded).Message, QStringLiteral("alarm %1").arg(loaded));
        // Written back as it stands while the number of alarms is unchanged.
        MemorySettingsStore out;
        QVERIFY(SaveAlarms(alarms, out));
        QCOMPARE(out.Read("Alarms", "Count", ""), count);
        // The rows load 3, 2, 0 or 30 alarms, so 1 is a change in each of them, and the kept text
        // must give way to the real number.
        alarms.AlarmCount = 1;
        QVERIFY(SaveAlarms(alarms, out));
        QCOMPARE(out.Read("Alarms", "Count", ""), QStringLiteral("1"));
    }

    void unreadableCountFindsAnAlarmByAnyOfItsKeys()
    {
        // Alarm 2 has lost its message line, alarm 3 has only its expiry left.
        store.Write("Alarms", "Count", "-1");
        store.Write("Alarms", "Message 1", "Pump");
        store.Write("Alarms", "Safety 2", "1");
        store.Write("Alarms", "Expire 3", "10:45");
        AlarmTableState alarms;
        LoadAlarms(store, alarms);
        // Only alarm 1 has a Message, yet the count is 3: Safety alone is enough to find alarm 2,
        // and Expire alone to find alarm 3.
        QCOMPARE(int(alarms.AlarmCount), 3);
        QCOMPARE(alarms.Alarm(1).Message, QStringLiteral("Pump"));
        QVERIFY(alarms.Alarm(2).Safety);
        QCOMPARE(alarms.Alarm(3).Expire, QStringLiteral("10:45"));
    }
};

// Needs no display: the tests use only records and a store in memory, so a QCoreApplication is
// enough.
QTEST_GUILESS_MAIN(TestAlarmTable)
#include "test_alarmtable.moc"
