/*
 * Checks settings read through two layers: a centre's system-wide file and, above it, the user's
 * own INI file. A locked key is read from the system file or else from the caller's default; an
 * unlocked one from the user's file, then the system file, then that default. Flush() saves writes
 * to the user's file, leaving out those for locked keys and those that only repeat a centre's
 * default the user's file lacks. init() gives each test fresh paths, where the tests put files
 * before they build the user's store and the layered store on it.
 */
#include "platform/settings/IniSettingsStore.h"
#include "platform/settings/LayeredSettingsStore.h"
#include "support/ScopedEnvironment.h"
#include "support/WaveFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

namespace {

// In [Locked], 1 locks the key named as Section/Key and 0 leaves it open. One lock is spelled in
// lower case, and LogToJournal is locked without having a value here.
const QByteArray CentreFile = "[General]\n"
                              "EscalateMinutes=10\n"
                              "LogOn=1\n"
                              "AutoSyncHrs=12\n"
                              "EscalateCommand=/usr/local/bin/page-supervisor\n"
                              "[Locked]\n"
                              "General/EscalateMinutes=1\n"
                              "general/escalatecommand=1\n"
                              "General/LogToJournal=1\n"
                              "General/AutoSyncHrs=0\n";

} // namespace

// A centre's system-wide file under each desk's own settings.
class TestLayeredSettingsStore : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and each data row. The paths only name files; a test creates the ones
    // it needs.
    void init()
    {
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        systemPath_ = folder_->filePath("etc/xdg/Veltrane 2/Veltrane 2.ini");
        userPath_ = folder_->filePath("home/.config/Veltrane 2/Veltrane 2.ini");
    }

    void theSystemFileGivesDefaultsAndLocks_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("read");
        QTest::addColumn<bool>("locked");
        // The user's file holds EscalateMinutes=2, AutoSyncHrs=48, LogToJournal=1, Zone=4.
        QTest::newRow("locked: the centre's value over the user's") << "EscalateMinutes"
                                                                    << "10" << true;
        QTest::newRow("locked, the user's file without it") << "EscalateCommand"
                                                            << "/usr/local/bin/page-supervisor" << true;
        // The user's 1 is passed over although the centre gives no value to put in its place: the
        // lock alone keeps the user's file out.
        QTest::newRow("locked, no value in the system file: the program's default") << "LogToJournal"
                                                                                    << "default" << true;
        QTest::newRow("the user's file lacks it: the centre's default") << "LogOn"
                                                                        << "1" << false;
        QTest::newRow("the user's own value over the centre's default (a lock of 0)") << "AutoSyncHrs"
                                                                                      << "48" << false;
        QTest::newRow("in neither: the program's default") << "Connection"
                                                           << "default" << false;
        QTest::newRow("the user's alone") << "Zone"
                                          << "4" << false;
    }
    void theSystemFileGivesDefaultsAndLocks()
    {
        QFETCH(QString, key);
        QFETCH(QString, read);
        QFETCH(bool, locked);
        WriteTestFile(systemPath_, CentreFile);
        WriteTestFile(userPath_, "[General]\nEscalateMinutes=2\nAutoSyncHrs=48\nLogToJournal=1\nZone=4\n");
        IniSettingsStore user(userPath_);
        LayeredSettingsStore store(user, systemPath_);
        // The word default is in neither file, so reading it back shows that neither layer gave a
        // value.
        QCOMPARE(store.Read("General", key, "default"), read);
        QCOMPARE(store.Locked("General", key), locked);
        QCOMPARE(store.Locked("general", key.toUpper()), locked); // names match without regard to case
        // A lock of 0 and a lock on a key without a value are both proper entries, not problems to
        // report.
        QCOMPARE(store.Problems(), QStringList());
    }

    // The user's file is never rewritten for a locked key, and the centre's default
    // is not copied into it: a later change of the system file reaches the desk.
    void writingLeavesLockedKeysAndTheCentresDefaults()
    {
        WriteTestFile(systemPath_, CentreFile);
        // The line ends are CR LF so that the byte comparison also shows them kept, and given to a
        // line added later.
        const QByteArray userFile = "[General]\r\nEscalateMinutes=2\r\nZone=4\r\n";
        WriteTestFile(userPath_, userFile);
        {
            IniSettingsStore user(userPath_);
            LayeredSettingsStore store(user, systemPath_);
            store.Write("General", "EscalateMinutes", "10");     // locked
            store.Write("General", "EscalateCommand", "/tmp/x"); // locked, and missing from the user's file
            store.Write("General", "LogOn", "1");                // the centre's default, missing from the user's file
            store.Write("General", "Zone", "4");                 // as it was
            // Flush() reports success even though none of the four writes changes anything.
            QVERIFY(store.Flush());
            QCOMPARE(ReadTestFile(userPath_), userFile);

            store.Write("General", "LogOn", "0"); // the operator's own choice
            store.Write("General", "Zone", "3");
            QVERIFY(store.Flush());
            // Zone is changed on its own line, while LogOn, new to the file, is added after the
            // section's other keys.
            QCOMPARE(ReadTestFile(userPath_), QByteArray("[General]\r\nEscalateMinutes=2\r\nZone=3\r\nLogOn=0\r\n"));
            QCOMPARE(store.Read("General", "LogOn", "0"), QStringLiteral("0"));
        }
        // Once the user's file holds the key, the user's value stands, even the centre's.
        IniSettingsStore user(userPath_);
        LayeredSettingsStore store(user, systemPath_);
        // The file holds LogOn=0 by now. Were this write dropped for matching the centre's default
        // of 1, the 0 would stay and the operator's change would be lost.
        store.Write("General", "LogOn", "1");
        QVERIFY(store.Flush());
        QVERIFY(ReadTestFile(userPath_).contains("LogOn=1\r\n"));
    }

    void withoutASystemFileTheUsersStoreAlone()
    {
        WriteTestFile(userPath_, "[General]\nZone=4\n");
        IniSettingsStore user(userPath_);
        // An empty path means that there is no system file; SystemFilePath() returns the same when
        // it finds none.
        LayeredSettingsStore store(user, QString());
        QCOMPARE(store.Read("General", "Zone", "1"), QStringLiteral("4"));
        QCOMPARE(store.Read("General", "LogOn", "0"), QStringLiteral("0"));
        QVERIFY(!store.Locked("General", "Zone"));
        store.Write("General", "LogOn", "1");
        QVERIFY(store.Flush());
        QCOMPARE(ReadTestFile(userPath_), QByteArray("[General]\nZone=4\nLogOn=1\n"));
    }

    // A save that fails at the end is rescued by the user's store, as without a centre,
    // and the next start takes the copy back through the layered store.
    void aFailedSaveIsRescuedThroughTheUsersStore()
    {
        WriteTestFile(systemPath_, CentreFile);
        WriteTestFile(userPath_, "[General]\nZone=4\n");
        const QString rescue = folder_->filePath("state/Veltrane 2/Rescued settings.ini");
        {
            // The second argument lists where a rescue copy may go; the user's store built later
            // gets the same list, so that it can find the copy.
            IniSettingsStore user(userPath_, {rescue});
            LayeredSettingsStore store(user, systemPath_);
            store.Write("General", "Zone", "2");
            // The change is made before the file is replaced, so only the store holds Zone=2 when
            // the save fails.
            QVERIFY(QFile::remove(userPath_));
            QVERIFY(QDir().mkpath(userPath_)); // a folder in the file's place: the save fails
            QVERIFY(!store.Flush());
            QCOMPARE(store.KeepRescueCopy(), rescue);
        }
        QVERIFY(ReadTestFile(rescue).contains("Zone=2"));
        QVERIFY(QDir(userPath_).removeRecursively());
        // The old Zone=4 is put back so that the 2 read at the end can only come from the rescue
        // copy.
        WriteTestFile(userPath_, "[General]\nZone=4\n");
        IniSettingsStore user(userPath_, {rescue});
        LayeredSettingsStore store(user, systemPath_);
        QVERIFY(store.RescuedCopy().has_value());
        QString error;
        QVERIFY2(store.TakeBackRescuedCopy(error), qPrintable(error));
        QCOMPARE(store.Read("General", "Zone", "1"), QStringLiteral("2"));
        QCOMPARE(store.Read("General", "EscalateMinutes", "0"), QStringLiteral("10")); // still under the centre's lock
    }

    // A user's file that cannot be read stays unreadable under the centre's, so that
    // what the run cannot place (the windows waiting for an answer) is not dropped.
    void anUnreadableUsersFileIsUnreadableThroughTheLayers()
    {
        WriteTestFile(systemPath_, CentreFile);
        QVERIFY(QDir().mkpath(userPath_));
        IniSettingsStore user(userPath_);
        LayeredSettingsStore store(user, systemPath_);
        // The system file is readable here, yet the layered store answers for the user's file: one
        // layer that works must not hide the other's failure.
        QVERIFY(!user.Readable());
        QVERIFY(!store.Readable());
    }

    // What the centre wrote that cannot be used is named, with the system file's path.
    void theSystemFilesProblemsAreNamed_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("mode"); // of the file; 0 to leave it
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<bool>("used"); // its values and locks
        QTest::newRow("a lock without a section")
            << QByteArray("[General]\nLogOn=1\n[Locked]\nLogOn=1\n") << 0 << 0
            << "In the system-wide settings file %1: [Locked] LogOn names no key as Section/Key" << true;
        QTest::newRow("a line that is not a key") << QByteArray("[General]\nLogOn=1\nlock everything\n") << 0 << 0
                                                  << "In the system-wide settings file %1: Line 3 " << true;
        QTest::newRow("a file every user can change")
            << CentreFile << 0666 << 0
            << "The system-wide settings file %1 is not used: every user can change it "
               "(its mode is 0666)."
            << false;
        // The file's own mode is left alone: a folder open to every user is enough to refuse it,
        // since its files could be replaced there.
        QTest::newRow("a folder every user can change")
            << CentreFile << 0 << 0777
            << "The system-wide settings file %1 is not used: every user can change "
               "its folder (its mode is 0777)."
            << false;
    }
    void theSystemFilesProblemsAreNamed()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, mode);
        QFETCH(int, folderMode);
        QFETCH(QString, problem);
        QFETCH(bool, used);
        WriteTestFile(systemPath_, file);
        if (mode != 0)
            QVERIFY(::chmod(QFile::encodeName(systemPath_).constData(), mode) == 0);
        if (folderMode != 0)
            QVERIFY(::chmod(QFile::encodeName(QFileInfo(systemPath_).absolutePath()).constData(), folderMode) == 0);
        WriteTestFile(userPath_, "[General]\nZone=4\n");
        IniSettingsStore user(userPath_);
        LayeredSettingsStore store(user, systemPath_);
        QCOMPARE(store.Problems().size(), 1);
        QVERIFY2(store.Problems().first().startsWith(problem.arg(systemPath_)), qPrintable(store.Problems().first()));
        // LogOn=1 is in the system file of each row and absent from the user's, so 1 shows the
        // file in use and 0 is the caller's default.
        QCOMPARE(store.Read("General", "LogOn", "0"), QString::fromLatin1(used ? "1" : "0"));
        // For the two refused files this shows that their lock on EscalateMinutes is dropped with
        // the values; the other two hold no such lock.
        QVERIFY(!store.Locked("General", "EscalateMinutes"));
    }

    void anUnreadableSystemFileIsNamed()
    {
        QVERIFY(QDir().mkpath(systemPath_)); // a folder where the file should be
        IniSettingsStore user(userPath_);
        LayeredSettingsStore store(user, systemPath_);
        QCOMPARE(store.Problems().size(), 1);
        // The reason in brackets is left open; this check and the next cover the text on both
        // sides of it.
        QVERIFY2(store.Problems().first().startsWith("The system-wide settings file " + systemPath_ +
                                                     " could not be read ("),
                 qPrintable(store.Problems().first()));
        QVERIFY(store.Problems().first().endsWith("): its defaults and locks are not used."));
    }

    // The first folder of XDG_CONFIG_DIRS that holds the file; relative folders do not count.
    void theSystemFileIsFoundAlongXdgConfigDirs()
    {
        const QString first = folder_->filePath("first");
        const QString second = folder_->filePath("second");
        const QString name = "Veltrane 2/Veltrane 2.ini";
        WriteTestFile(QDir(second).filePath(name), "[General]\n");
        const QString before = QDir::currentPath();
        // A relative entry would be resolved against the current folder, so that is moved to where
        // the relative one does hold a file; were such entries counted, that file would be found
        // first.
        QVERIFY(QDir::setCurrent(folder_->path()));
        WriteTestFile(folder_->filePath("relative/" + name), "[General]\n");
        {
            // Of the four entries the relative and the empty one do not count, and first holds no
            // file yet, so second is the answer.
            ScopedEnvironment dirs("XDG_CONFIG_DIRS", ("relative:" + first + "::" + second).toUtf8());
            QCOMPARE(LayeredSettingsStore::SystemFilePath(), QDir(second).filePath(name));
            // With a file in both, the earlier folder wins; the next call sees the new file, so
            // the answer is not kept from the call before.
            WriteTestFile(QDir(first).filePath(name), "[General]\n");
            QCOMPARE(LayeredSettingsStore::SystemFilePath(), QDir(first).filePath(name));
        }
        // The one folder listed does not exist, which gives an empty path.
        ScopedEnvironment none("XDG_CONFIG_DIRS", folder_->filePath("empty").toUtf8());
        QCOMPARE(LayeredSettingsStore::SystemFilePath(), QString());
        QDir::setCurrent(before);
    }

private:
    // Held by pointer so that init() can replace it; deleting the old QTemporaryDir removes its
    // files.
    std::unique_ptr<QTemporaryDir> folder_;
    QString systemPath_;
    QString userPath_;
};

QTEST_MAIN(TestLayeredSettingsStore)
#include "test_layeredsettingsstore.moc"
