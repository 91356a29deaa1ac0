/*
 * Checks how the settings are read at start-up, reported and saved again. A test puts texts into a
 * store, and a SettingsLoader turns them into SettingsValues and the states of a few controls,
 * using defaults for what is missing or unreadable and gathering the problems. One call at the end
 * shows them in a single notice, so it has to come after all the reading. SaveSettings then writes
 * values and controls back, keeping unreadable texts as they were until the setting changes. Most
 * tests use a store in memory; one reads a real ini file.
 */
#include "core/Settings.h"
#include "core/TimeServers.h"
#include "platform/settings/IniSettingsStore.h"
#include "support/FakeClock.h"
#include "support/FakeSettingsControls.h"
#include "support/MemorySettingsStore.h"
#include "support/RecordingWavePlayer.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/TestEnvironment.h"
#include "support/WaveFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

using FakeControls = FakeSettingsControls;

// The exact order in which saving writes the keys. A new key belongs here and, at the same place,
// in the list of defaults below, since both are compared as whole lists.
const QStringList SavedOrder = {"Font/ForeColor",
                                "Font/BackColor",
                                "Font/Name",
                                "Font/Bold",
                                "Font/Size",
                                "Font/Italic",
                                "General/Sound",
                                "General/StartWithWindows",
                                "General/Zone",
                                "General/Audible",
                                "General/AutoSync",
                                "General/AutoSyncHrs",
                                "General/SyncSite",
                                "General/LastSync",
                                "General/InetMinOffset",
                                "General/DayLight",
                                "Sun/LatDeg",
                                "Sun/LatMin",
                                "Sun/LongDeg",
                                "Sun/LongMin",
                                "General/DefaultInterval",
                                "General/LogOn",
                                "General/LogSafetyOnly",
                                "General/Connection",
                                "General/UTCRule",
                                "General/LogToJournal",
                                "General/AutoDayLight",
                                "General/EscalateMinutes",
                                "General/EscalateCommand"};

// What saving writes after an empty store was read: every default in its stored form.
const QStringList WrittenDefaults = {"Font/ForeColor=65535",
                                     "Font/BackColor=1",
                                     "Font/Name=Arial",
                                     "Font/Bold=True",
                                     "Font/Size=16",
                                     "Font/Italic=False",
                                     "General/Sound=DefaultAlarm.Wav",
                                     "General/StartWithWindows=0",
                                     "General/Zone=1",
                                     "General/Audible=1",
                                     "General/AutoSync=0",
                                     "General/AutoSyncHrs=24",
                                     "General/SyncSite=" + TimeServers().first(),
                                     "General/LastSync=12/18/2026 3:02:52 PM",
                                     "General/InetMinOffset=0",
                                     "General/DayLight=0",
                                     "Sun/LatDeg=00",
                                     "Sun/LatMin=00",
                                     "Sun/LongDeg=000",
                                     "Sun/LongMin=00",
                                     "General/DefaultInterval=00:15",
                                     "General/LogOn=0",
                                     "General/LogSafetyOnly=True",
                                     "General/Connection=0",
                                     "General/UTCRule=1",
                                     "General/LogToJournal=1",
                                     "General/AutoDayLight=0",
                                     "General/EscalateMinutes=5",
                                     "General/EscalateCommand="};

} // namespace

// The members are the loader's surroundings: where the texts come from, what the user is shown,
// the time, and where the results go. Load and Saved work on them, so a test only has to prepare
// the store and look at the outcome.
class TestSettings : public QObject {
    Q_OBJECT

    MemorySettingsStore store;
    ScriptedMessageBoxes messages;
    // A fixed moment, because it turns up in the results: an empty store gives it as the time of
    // the last synchronisation, 12/18/2026 3:02:52 PM.
    FakeClock clock{QDateTime(QDate(2026, 12, 18), QTime(15, 2, 52))};
    RecordingWavePlayer player; // checks the sound file as the player would
    FakeControls controls;
    SettingsValues values;
    // Holds the temporary folder of the running test. Putting a new one in its place deletes the
    // old folder with its files.
    std::unique_ptr<QTemporaryDir> folder;

    // The start-up sequence: settings, then the zone, then the notice. ReportUnreadable comes last
    // because a problem found after it would not be part of the notice.
    void Load()
    {
        SettingsLoader loader(store, messages, clock, controls, player);
        loader.LoadSettings(values);
        loader.LoadZone(values);
        loader.ReportUnreadable();
    }
    // Puts a playable wave file where the loader looks for it. Without one the loader turns the
    // sound off and shows a notice, which would upset tests that expect none.
    void WithSoundFile(const QString& name = QStringLiteral("DefaultAlarm.Wav"))
    {
        WriteTestFile(folder->filePath(name), WaveBytes({}, 1000));
    }
    // Every key as "Section/Key=text", in the order saving writes them.
    QStringList Saved()
    {
        // A store of its own, so looking at what would be saved leaves the test's store as it was
        // and can be done more than once.
        MemorySettingsStore written;
        // A failed save gives an empty list, which then fails the caller's comparison.
        if (!SaveSettings(values, controls, written))
            return {};
        QStringList lines;
        // Takes the keys in the order they were written and reads each one back. A key reported as
        // written but not readable would show up as "<missing>".
        for (const QString& key : written.WriteOrder())
            lines.append(key + '=' + written.Read(key.section('/', 0, 0), key.section('/', 1), "<missing>"));
        return lines;
    }

private slots:
    void initTestCase() { PinLocale(); }
    // Runs before each test function and each row of a table, so nothing stored, shown or changed
    // in one reaches the next.
    void init()
    {
        store = MemorySettingsStore();
        messages = ScriptedMessageBoxes();
        controls = FakeControls();
        values = SettingsValues();
        // A name no test stores or expects, so a font name found after loading must come from the
        // loader and not from what was there before.
        values.ClockFont.Name = QStringLiteral("Platform Default");
        folder = std::make_unique<QTemporaryDir>();
        // Sound files are named without a folder and looked for in the current directory, so that
        // has to be the new temporary folder.
        QDir::setCurrent(folder->path());
    }

    void emptyStoreGivesDefaults()
    {
        // Even an empty store names a sound file by default, and that file has to exist for the
        // run to stay without a notice.
        WithSoundFile();
        Load();
        QVERIFY(messages.Shown().isEmpty());
        QCOMPARE(values.ClockFont.Name, QStringLiteral("Arial"));
        QCOMPARE(values.ClockFont.Size, 16.0);
        QCOMPARE(values.ClockFont.Bold, true);
        QCOMPARE(values.ClockFont.Italic, false);
        // The fore colour is kept as text while the back colour is a number. 65535 is 255 + 256 *
        // 255, full red and green, which is yellow.
        QCOMPARE(values.ForeColor, QStringLiteral("65535"));
        QCOMPARE(values.BackColor, 1);
        QCOMPARE(values.Sound, QStringLiteral("DefaultAlarm.Wav"));
        QCOMPARE(values.Audible, true);
        QCOMPARE(values.AutoSync, false);
        QCOMPARE(values.AutoSyncHrs, 24);
        QCOMPARE(values.UTCRule, true);
        QCOMPARE(values.InetMinOffset, QStringLiteral("0"));
        QCOMPARE(values.SyncSite, TimeServers().first());
        QCOMPARE(values.LastSync, QStringLiteral("12/18/2026 3:02:52 PM"));
        QCOMPARE(values.DayLight, false);
        QCOMPARE(values.LatDeg, QStringLiteral("00"));
        QCOMPARE(values.LatMin, QStringLiteral("00"));
        QCOMPARE(values.LongDeg, QStringLiteral("000"));
        QCOMPARE(values.LongMin, QStringLiteral("00"));
        QCOMPARE(values.EscalateMinutes, 5);
        QCOMPARE(values.EscalateCommand, QString());
        QCOMPARE(values.StartWithWindows, false);
        QCOMPARE(values.DefaultInterval, QStringLiteral("00:15"));
        // The two logging choices live in the controls and not in the values, which is why saving
        // takes both.
        QCOMPARE(controls.logOn, 0);
        QCOMPARE(controls.safetyOnly, true);
        QCOMPARE(values.Connection, 0);
        QCOMPARE(values.Zone, 1);
        QVERIFY(controls.soundOptionsEnabled);
    }

    void missingSoundFileTurnsSoundOff()
    {
        // The named file is deliberately not created. The notice has to repeat the name as it was
        // stored, folder included.
        store.Write("General", "Sound", "alarms/bell.wav");
        Load();
        // The stored flag still means sound on, but it is overruled: with no file to play, the
        // sound is off and its options are disabled.
        QCOMPARE(values.Audible, false);
        QVERIFY(!controls.soundOptionsEnabled);
        QCOMPARE(messages.Shown().size(), 1);
        const MessageBoxRequest& box = messages.Shown().first();
        // The lines of a notice are parted by a carriage return alone.
        QCOMPARE(box.text,
                 QStringLiteral("Notice - Can not find sound file: alarms/bell.wav\r"
                                "Sound turned off. Select a new default sound file in Properties"));
        QCOMPARE(box.buttons, MessageButtons::Ok);
        QCOMPARE(box.icon, MessageIcon::None);
        QCOMPARE(box.title, ProgramTitle());
    }

    // A file that is there but cannot be played turns the sound off too, saying why.
    void unplayableSoundFileTurnsSoundOff_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("why");
        QTest::newRow("text") << QByteArray("not a sound") << "not a wave file";
        // The 85 in the header is the format number that the refusal repeats. The file is a
        // well-formed wave file otherwise, so the reason differs from that for plain text.
        QTest::newRow("compressed") << WaveBytes({85, 1, 22050, 16}, 10)
                                    << "compressed sound (format 85); only uncompressed wave files play";
    }
    void unplayableSoundFileTurnsSoundOff()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, why);
        // Written under the default name, so the file is found without any stored setting and only
        // its contents can be at fault.
        WriteTestFile(folder->filePath("DefaultAlarm.Wav"), contents);
        Load();
        QCOMPARE(values.Audible, false);
        QVERIFY(!controls.soundOptionsEnabled);
        QCOMPARE(messages.Shown().size(), 1);
        QCOMPARE(messages.Shown().first().text,
                 QStringLiteral("Notice - Can not play sound file: DefaultAlarm.Wav\r") + why +
                     QStringLiteral("\rSound turned off. Select a new default sound file in Properties"));
        QCOMPARE(messages.Shown().first().icon, MessageIcon::None);
    }

    void soundFileIsCheckedEvenWhenMuted()
    {
        // The sound is off already and there is no sound file; the notice comes all the same, so
        // muting does not hide a missing file.
        store.Write("General", "Audible", "0");
        Load();
        QCOMPARE(messages.Shown().size(), 1);
        QVERIFY(messages.Shown().first().text.startsWith("Notice - Can not find sound file: DefaultAlarm.Wav"));
    }

    void emptyTextIsNotMissing()
    {
        WithSoundFile();
        // An empty text is a value the operator may have chosen. Only a key that is absent gets
        // the default, so these two stay empty and do not become 00 or the first time server.
        store.Write("Sun", "LatDeg", "");
        store.Write("General", "SyncSite", "");
        Load();
        QCOMPARE(values.LatDeg, QString());
        QCOMPARE(values.SyncSite, QString());
    }

    void storedFormsRoundTrip_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("written");
        QTest::newRow("fractional size") << "Font/Size"
                                         << "9.75"
                                         << "9.75";
        QTest::newRow("internet clock") << "General/AutoSync"
                                        << "-1"
                                        << "-1";
        // An empty fore colour is accepted without a notice and saved as white: 255 + 256 * 255 +
        // 65536 * 255 = 16777215.
        QTest::newRow("empty fore colour becomes white") << "Font/ForeColor"
                                                         << ""
                                                         << "16777215";
        QTest::newRow("negative offset") << "General/InetMinOffset"
                                         << "-3"
                                         << "-3";
        QTest::newRow("all events") << "General/LogSafetyOnly"
                                    << "False"
                                    << "False";
        // Any letter case is read, but saving uses one form, so "true" comes back as "True".
        QTest::newRow("boolean in lower case") << "Font/Italic"
                                               << "true"
                                               << "True";
        QTest::newRow("logging on") << "General/LogOn"
                                    << "1"
                                    << "1";
        QTest::newRow("zone") << "General/Zone"
                              << "4"
                              << "4";
        QTest::newRow("interval") << "General/DefaultInterval"
                                  << "01:30"
                                  << "01:30";
        QTest::newRow("synchronised time") << "General/LastSync"
                                           << "12/17/2026 8:00:00 AM"
                                           << "12/17/2026 8:00:00 AM";
    }
    void storedFormsRoundTrip()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, written);
        WithSoundFile();
        const QString section = key.section('/', 0, 0);
        const QString name = key.section('/', 1);
        store.Write(section, name, stored);
        Load();
        QVERIFY(messages.Shown().isEmpty());
        // Saves into the store that was read, over the stored text, so the read below shows the
        // form that saving gave it.
        QVERIFY(SaveSettings(values, controls, store));
        QCOMPARE(store.Read(section, name, "<missing>"), written);
    }

    void eachKeyRoundTripsOnItsOwn_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("written");
        // Key, stored text and the text expected after saving. The last two differ only where
        // several spellings mean the same, as with AutoSync, where 1 is saved as -1.
        const QList<std::array<const char*, 3>> rows = {
            {"Font/Name", "Courier New", "Courier New"},
            {"Font/Size", "9.75", "9.75"},
            {"Font/Italic", "True", "True"},
            {"Font/Bold", "False", "False"},
            {"Font/ForeColor", "255", "255"},
            {"Font/BackColor", "16777215", "16777215"},
            {"General/Sound", "bell.wav", "bell.wav"},
            {"General/Audible", "0", "0"},
            {"General/AutoSync", "-1", "-1"},
            {"General/AutoSync", "1", "-1"}, // any whole number but 0 is the internet clock
            {"General/AutoSyncHrs", "2", "2"},
            {"General/UTCRule", "0", "0"},
            {"General/InetMinOffset", "-3", "-3"},
            {"General/SyncSite", "ntp.lan", "ntp.lan"},
            {"General/LastSync", "12/17/2026 8:00:00 AM", "12/17/2026 8:00:00 AM"},
            {"General/DayLight", "1", "1"},
            {"Sun/LatDeg", "45", "45"},
            {"Sun/LatMin", "30", "30"},
            {"Sun/LongDeg", "122", "122"},
            {"Sun/LongMin", "41", "41"},
            {"General/StartWithWindows", "1", "1"},
            {"General/DefaultInterval", "01:30", "01:30"},
            {"General/LogOn", "1", "1"},
            {"General/LogSafetyOnly", "False", "False"},
            {"General/Connection", "1", "1"},
            {"General/Zone", "4", "4"},
            {"General/LogToJournal", "0", "0"},
            {"General/AutoDayLight", "1", "1"},
            {"General/EscalateMinutes", "0", "0"},
            {"General/EscalateMinutes", "1440", "1440"},
            {"General/EscalateCommand", "/usr/local/bin/page-supervisor", "/usr/local/bin/page-supervisor"},
        };
        // The key and the stored text together make the row's name, which keeps keys that appear
        // twice, such as AutoSync, apart.
        for (const auto& [key, stored, written] : rows)
            QTest::addRow("%s=%s", key, stored) << key << stored << written;
    }
    void eachKeyRoundTripsOnItsOwn()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, written);
        WithSoundFile();
        // The row that stores bell.wav needs that file too, or the sound would be turned off and a
        // notice shown.
        WithSoundFile("bell.wav");
        store.Write(key.section('/', 0, 0), key.section('/', 1), stored);
        Load();
        QVERIFY(messages.Shown().isEmpty());

        // Starts from the defaults and replaces one line. The equals sign in the comparison is
        // needed: "General/AutoSync" alone would also match "General/AutoSyncHrs" and replace both
        // lines.
        QStringList expected = WrittenDefaults;
        for (QString& line : expected)
            if (line.startsWith(key + '='))
                line = key + '=' + written;
        // The whole list is compared, so a key that changes another key's value on the way is
        // caught as well.
        QCOMPARE(Saved(), expected);
    }

    void saveWritesEveryKeyInOrder()
    {
        WithSoundFile();
        Load();
        // Emptied after loading, while the values stay in memory, so the order read below holds
        // nothing but what saving wrote.
        store = MemorySettingsStore();
        QVERIFY(SaveSettings(values, controls, store));
        QCOMPARE(store.WriteOrder(), SavedOrder);
    }

    void unreadableKeysTakeDefaultsAndAreNamedOnce()
    {
        WithSoundFile();
        // Keys whose text has to be a number, a truth value, a time or a date. Names and other
        // free texts are left out, as "garbage!" would be a valid value for them.
        const QStringList bad = {"Font/Size",
                                 "Font/Italic",
                                 "Font/Bold",
                                 "Font/ForeColor",
                                 "Font/BackColor",
                                 "General/Audible",
                                 "General/AutoSync",
                                 "General/AutoSyncHrs",
                                 "General/UTCRule",
                                 "General/InetMinOffset",
                                 "General/LastSync",
                                 "General/DayLight",
                                 "General/StartWithWindows",
                                 "General/DefaultInterval",
                                 "General/LogOn",
                                 "General/LogSafetyOnly",
                                 "General/Connection",
                                 "General/Zone",
                                 "General/LogToJournal",
                                 "General/EscalateMinutes"};
        for (const QString& key : bad)
            store.Write(key.section('/', 0, 0), key.section('/', 1), "garbage!");
        Load();

        // Twenty bad keys still make one message box, not one for each.
        QCOMPARE(messages.Shown().size(), 1);
        const QString text = messages.Shown().first().text;
        // Each key is named with its section and the text found, so the operator can look it up in
        // the settings.
        for (const QString& key : bad)
            QVERIFY2(text.contains(
                         QStringLiteral("[%1] %2 = \"garbage!\"").arg(key.section('/', 0, 0), key.section('/', 1))),
                     qPrintable(key));
        QCOMPARE(values.ClockFont.Size, 16.0);
        QCOMPARE(values.ClockFont.Bold, true);
        QCOMPARE(values.ForeColor, QStringLiteral("65535"));
        QCOMPARE(values.BackColor, 1);
        QCOMPARE(values.AutoSyncHrs, 24);
        QCOMPARE(values.EscalateMinutes, 5);
        QCOMPARE(values.UTCRule, true);
        QCOMPARE(values.InetMinOffset, QStringLiteral("0"));
        QCOMPARE(values.LastSync, QStringLiteral("12/18/2026 3:02:52 PM"));
        QCOMPARE(values.DefaultInterval, QStringLiteral("00:15"));
        QCOMPARE(controls.logOn, 0);
        QCOMPARE(controls.safetyOnly, true);
        QCOMPARE(values.Zone, 1);
    }

    // What could not be read is saved as the operator wrote it, until the run changes that setting.
    void unreadableTextsAreKeptUntilChanged()
    {
        WithSoundFile();
        // Not a number as a whole, although it begins with one: the 1 is not picked out, so
        // logging stays off and the full text is kept.
        store.Write("General", "LogOn", "1 ; turn logging on");
        store.Write("General", "Zone", "five");
        store.Write("Font", "Size", "big");
        store.Write("Sun", "LatDeg", "47");
        Load();
        QCOMPARE(controls.logOn, 0);
        QCOMPARE(values.Zone, 1);
        // Nothing has been changed since loading, so the three unreadable texts are written back
        // and the defaults in use are not.
        QStringList saved = Saved();
        QVERIFY(saved.contains("General/LogOn=1 ; turn logging on"));
        QVERIFY(saved.contains("General/Zone=five"));
        QVERIFY(saved.contains("Font/Size=big"));

        // Changes two of the three settings away from the defaults they were given: logging from 0
        // to 1, the zone from 1 to 3.
        controls.SetLogOn(1);
        values.Zone = 3;
        saved = Saved();
        QVERIFY(saved.contains("General/LogOn=1"));
        QVERIFY(saved.contains("General/Zone=3"));
        // The font size was not touched, so its unreadable text stays even though other settings
        // are now saved with new values.
        QVERIFY(saved.contains("Font/Size=big"));
        QVERIFY(saved.contains("Sun/LatDeg=47"));
    }

    void outOfRangeValuesAreUnreadable_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        // The zones are numbered 0 to 5, so 6 is the first number past the end and -1 the first
        // before it.
        QTest::newRow("zone beyond the table") << "General/Zone"
                                               << "6";
        QTest::newRow("negative zone") << "General/Zone"
                                       << "-1";
        // The largest colour is 16777215, white; one more needs a 25th bit.
        QTest::newRow("colour beyond 24 bits") << "Font/BackColor"
                                               << "16777216";
        QTest::newRow("hours beyond 16 bits") << "General/AutoSyncHrs"
                                              << "40000";
        QTest::newRow("zero font size") << "Font/Size"
                                        << "0";
        // A flag is 0 or 1 and nothing else. General/AutoSync is the exception, where other whole
        // numbers are accepted.
        QTest::newRow("check box value 2") << "General/LogOn"
                                           << "2";
        QTest::newRow("sound flag 2") << "General/Audible"
                                      << "2";
        QTest::newRow("daylight flag -1") << "General/DayLight"
                                          << "-1";
        QTest::newRow("negative escalation wait") << "General/EscalateMinutes"
                                                  << "-5";
        // A day has 1440 minutes, and 1440 itself is still accepted.
        QTest::newRow("escalation wait beyond a day") << "General/EscalateMinutes"
                                                      << "1441";
        QTest::newRow("escalation wait with a unit") << "General/EscalateMinutes"
                                                     << "5 min";
    }
    void outOfRangeValuesAreUnreadable()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        WithSoundFile();
        store.Write(key.section('/', 0, 0), key.section('/', 1), stored);
        Load();
        QCOMPARE(messages.Shown().size(), 1);
        // Looks only for the key's name; the full wording is checked in other tests.
        QVERIFY(messages.Shown().first().text.contains(key.section('/', 1)));
    }

    // A gateway named without its full path would be looked for along PATH or
    // from the folder the program started in: refused, saying so, and kept as written.
    void aRelativeEscalationCommandIsRefused_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("a bare name") << "page-supervisor";
        QTest::newRow("a relative path") << "bin/page-supervisor";
        // The tilde is expanded by a shell, not by the file system, so this text is not a full
        // path: it does not begin with a slash.
        QTest::newRow("the home folder's tilde") << "~/bin/page-supervisor";
    }
    void aRelativeEscalationCommandIsRefused()
    {
        QFETCH(QString, stored);
        WithSoundFile();
        store.Write("General", "EscalateCommand", stored);
        Load();
        // The command in use is empty, so the refused text is not run from the values, while the
        // save below still writes the text back.
        QCOMPARE(values.EscalateCommand, QString());
        QCOMPARE(messages.Shown().size(), 1);
        const QString line = "[General] EscalateCommand = \"" + stored +
            "\" (not a full path, one that begins with /; the default \"\" is used)";
        QVERIFY2(messages.Shown().first().text.contains(line), qPrintable(messages.Shown().first().text));
        QVERIFY(Saved().contains("General/EscalateCommand=" + stored));
    }

    // The hours between synchronisations are those the properties dialog offers:
    // 0 or a negative number would ask the server every minute.
    void syncHoursOutsideTheDialogsRangeTakeTheDefault_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("hours");
        // 1 and 200 are the two ends of the range and are accepted; 0 and 201 lie just outside and
        // give the default of 24.
        QTest::newRow("one hour") << "1" << 1;
        QTest::newRow("200 hours") << "200" << 200;
        QTest::newRow("zero") << "0" << 24;
        QTest::newRow("negative") << "-6" << 24;
        QTest::newRow("201 hours") << "201" << 24;
    }
    void syncHoursOutsideTheDialogsRangeTakeTheDefault()
    {
        QFETCH(QString, stored);
        QFETCH(int, hours);
        WithSoundFile();
        store.Write("General", "AutoSyncHrs", stored);
        Load();
        QCOMPARE(int(values.AutoSyncHrs), hours);
        // Tells the accepted rows from the refused ones: "200" gives 200, while "201" gives 24 and
        // goes on to the notice. A refused row therefore must not store 24 itself.
        if (hours == stored.toInt()) {
            QVERIFY(messages.Shown().isEmpty());
            return;
        }
        QCOMPARE(messages.Shown().size(), 1);
        // The full wording for one bad key: a heading, the key with its text and the default used,
        // then a blank line and the closing sentence.
        QCOMPARE(messages.Shown().first().text,
                 "Notice - Part of the settings could not be read:\r[General] AutoSyncHrs = \"" + stored +
                     "\" (the default 24 is used)\r\rWhat could not be read stays in the settings file as it is "
                     "written until that setting is changed.");
        QVERIFY(Saved().contains("General/AutoSyncHrs=" + stored)); // the operator's text, until changed
    }

    // One notice: what the store could not read, then the keys, then what the
    // alarm table could not use.
    void oneNoticeNamesEverythingStartUpCouldNotUse_data()
    {
        QTest::addColumn<QStringList>("storeProblems");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("alarmLines");
        QTest::addColumn<QString>("notice");
        const QString header = "Notice - Part of the settings could not be read:\r";
        const QString hours = "[General] AutoSyncHrs = \"many\" (the default 24 is used)";
        const QString count = "[Alarms] Count = \"two\" (the default 0 is used)";
        const QString line = "Line 4 is neither a section, a key nor a comment: \"Meet at\"";
        // Stands once at the end of the notice, however many problems are listed above it.
        const QString footer =
            "\r\rWhat could not be read stays in the settings file as it is written until that setting is changed.";
        QTest::newRow("all read") << QStringList() << QStringList{"General/AutoSyncHrs=12"} << QStringList()
                                  << QString();
        QTest::newRow("a key") << QStringList() << QStringList{"General/AutoSyncHrs=many"} << QStringList()
                               << header + hours + footer;
        QTest::newRow("a line of the file")
            << QStringList{line} << QStringList() << QStringList() << header + line + footer;
        QTest::newRow("the alarm count") << QStringList() << QStringList() << QStringList{count}
                                         << header + count + footer;
        // The order is fixed: the store's own lines, then the keys, then the alarm table's lines,
        // each on a line of its own.
        QTest::newRow("all of them, in one notice")
            << QStringList{line} << QStringList{"General/AutoSyncHrs=many"} << QStringList{count}
            << header + line + '\r' + hours + '\r' + count + footer;
        // Of 25 broken lines in the file only the first 5 are listed and the other 20 are counted,
        // so they cannot crowd out the settings named after them.
        QStringList many;
        for (int n = 1; n <= 25; ++n)
            many << QStringLiteral("Line %1 is neither a section, a key nor a comment: \"x\"").arg(n);
        QTest::newRow("a few of the file's lines, then every setting")
            << many << QStringList{"General/Connection=" + QString(70, u'9')} << QStringList{count}
            << header + many.mid(0, 5).join('\r') + "\rand 20 more lines of the file\r[General] Connection = \"" +
                QString(40, u'9') + "\"... (the default 0 is used)\r" + count + footer;
        // Lines that do not come from the store have a longer limit: 20 of the 25 are listed and
        // the last 5 counted.
        QStringList alarmLines;
        for (int n = 1; n <= 25; ++n)
            alarmLines << QStringLiteral("[Alarms] Safety %1 = \"yes\" (the default 0 is used)").arg(n);
        QTest::newRow("a short list with the number of the rest")
            << QStringList() << QStringList() << alarmLines
            << header + alarmLines.mid(0, 20).join('\r') + "\rand 5 more" + footer;
        // Seventy characters are cut to forty, and the dots stand after the closing quotation
        // mark, so they are not taken for part of the stored text.
        QTest::newRow("a long text is cut")
            << QStringList() << QStringList{"General/Connection=" + QString(70, u'x')} << QStringList()
            << header + "[General] Connection = \"" + QString(40, u'x') + "\"... (the default 0 is used)" + footer;
    }
    void oneNoticeNamesEverythingStartUpCouldNotUse()
    {
        QFETCH(QStringList, storeProblems);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, alarmLines);
        QFETCH(QString, notice);
        WithSoundFile();
        // What the store itself could not read. The loader has to fetch these without being handed
        // them.
        store.problems = storeProblems;
        // Splits "General/AutoSyncHrs=many" into the section General, the key AutoSyncHrs and the
        // text many.
        for (const QString& entry : stored)
            store.Write(entry.section('/', 0, 0), entry.section('/', 1).section('=', 0, 0), entry.section('=', 1));
        // The steps of Load are written out here because the alarm lines have to be added between
        // the reading and the report.
        SettingsLoader loader(store, messages, clock, controls, player);
        loader.LoadSettings(values);
        loader.LoadZone(values);
        loader.AddUnreadable(alarmLines);
        loader.ReportUnreadable();
        // An empty notice in the row means that no box may appear at all, not a box without text.
        if (notice.isEmpty()) {
            QVERIFY(messages.Shown().isEmpty());
            return;
        }
        QCOMPARE(messages.Shown().size(), 1);
        QCOMPARE(messages.Shown().first().text, notice);
        QCOMPARE(messages.Shown().first().buttons, MessageButtons::Ok);
    }

    // The settings file as a person left it: its lines by number, and a file
    // that cannot be read, which is then not overwritten.
    void noticeNamesTheFilesLinesOrTheFile_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("asFolder");
        QTest::addColumn<QStringList>("named");
        QTest::newRow("a broken line and a bad key")
            << QByteArray("[General]\nAutoSyncHrs=often\n\nno equals sign here\n[Sun\n") << false
            << QStringList{"Line 4", "\"no equals sign here\"", "Line 5", "[General] AutoSyncHrs = \"often\""};
        QTest::newRow("a file that cannot be read")
            << QByteArray() << true << QStringList{"could not be read", "not overwritten at exit"};
    }
    void noticeNamesTheFilesLinesOrTheFile()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, asFolder);
        QFETCH(QStringList, named);
        WithSoundFile();
        const QString path = folder->filePath("Veltrane 2.ini");
        if (asFolder) {
            QVERIFY(QDir().mkpath(path)); // exists, but cannot be read as a file
        } else {
            // Closed at the end of this block, so the contents are on disk before the store opens
            // the file below.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(contents);
        }
        // The real store on a real file, because line numbers and a failed read come from its
        // parsing and the store in memory has neither.
        IniSettingsStore ini(path);
        SettingsLoader loader(ini, messages, clock, controls, player);
        loader.LoadSettings(values);
        loader.LoadZone(values);
        loader.ReportUnreadable();
        QCOMPARE(messages.Shown().size(), 1);
        const QString text = messages.Shown().first().text;
        QVERIFY2(text.startsWith("Notice - Part of the settings could not be read:\r"), qPrintable(text));
        for (const QString& part : named)
            QVERIFY2(text.contains(part), qPrintable(text));
        // Flush has to fail for the path that could not be read, so what is there is not replaced.
        // With broken lines alone the file was still read, and writing succeeds.
        QCOMPARE(ini.Flush(), !asFolder);
    }

    void emptyFontNameGivesTheDefaultFace()
    {
        WithSoundFile();
        // Unlike the other free texts, an empty font name does not stay empty: it gives the
        // default face, and without a notice, since it is not an unreadable text.
        store.Write("Font", "Name", "");
        store.Write("Font", "Size", "20");
        store.Write("General", "DayLight", "1");
        Load();
        QCOMPARE(values.ClockFont.Name, QStringLiteral("Arial"));
        // The neighbouring keys are still read: the size is the stored 20 and not the default 16.
        QCOMPARE(values.ClockFont.Size, 20.0);
        QCOMPARE(values.DayLight, true);
        QVERIFY(messages.Shown().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
