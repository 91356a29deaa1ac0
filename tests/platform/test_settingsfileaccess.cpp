// Which settings files the store reads and writes: the user's own regular
// files of a sane size, made for the user alone.
#include "platform/settings/IniSettingsStore.h"
#include "support/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Serves as user and as group id. The expected texts below call this user nobody.
constexpr uid_t Nobody = 65534;

// The marker text tells a file that cannot be opened from an empty one, which gives an empty
// array.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Keeps the permission bits with set-id and sticky, and drops the file type. A failed stat gives a
// value no real mode can have, so a comparison fails. Links are followed.
mode_t Mode(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

} // namespace

// The tests share one temporary folder and one settings path in it. They put a file, link, pipe or
// folder there, open a store on it, and judge the store by what it reports and by what is left on
// disk.
class TestSettingsFileAccess : public QObject {
    Q_OBJECT
    QTemporaryDir folder;
    // The file has a subfolder of its own, so that a test can change the mode or owner of that
    // folder, leave it out, or put a plain file in its place.
    QString Path() const { return folder.filePath(QStringLiteral("Veltrane 2/Veltrane 2.ini")); }
    // A failed QVERIFY here returns from this helper only, and the calling test goes on. The text
    // is on disk when the helper returns, because the QFile closes as it goes out of scope.
    void WriteFile(const QString& path, const QByteArray& text)
    {
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

private slots:
    // Runs after every test and data row, so the next one starts with no settings folder. The file
    // named secret lies outside that folder and has to be removed by itself.
    void cleanup()
    {
        QDir(folder.filePath(QStringLiteral("Veltrane 2"))).removeRecursively();
        QFile::remove(folder.filePath(QStringLiteral("secret")));
    }

    void aNewFileAndItsFolderAreTheUsersAlone()
    {
        // With this mask a file made in the ordinary way would get 0644 and a folder 0755, so 0600
        // and 0700 below can only come from the store.
        const mode_t before = ::umask(022);
        IniSettingsStore store(Path());
        store.Write("General", "Zone", "2");
        // The result is kept and checked later: a failing QVERIFY returns at once and would leave
        // the changed mask to the tests that follow.
        const bool flushed = store.Flush();
        ::umask(before);
        QVERIFY(flushed);
        QCOMPARE(Mode(Path()), mode_t(0600));
        QCOMPARE(Mode(QFileInfo(Path()).absolutePath()), mode_t(0700));
    }

    void anotherUsersFileIsNeitherShownNorWritten_data()
    {
        QTest::addColumn<bool>("throughALink");
        QTest::newRow("the file") << false;
        QTest::newRow("a link to it") << true;
    }
    void anotherUsersFileIsNeitherShownNorWritten()
    {
        if (::geteuid() != 0)
            QSKIP("only root can give a file to another user");
        QFETCH(bool, throughALink);
        // The second line has no equals sign. It serves as a marker: it must turn up neither as a
        // key nor in the reported problems.
        const QByteArray secret = "[General]\nroot:$6$hash:19000:0:99999:7:::\n";
        // With a link, the other user's file lies elsewhere and the settings path only points to
        // it; otherwise it is the settings file itself.
        const QString file = throughALink ? folder.filePath(QStringLiteral("secret")) : Path();
        WriteFile(file, secret);
        QCOMPARE(::chown(QFile::encodeName(file).constData(), Nobody, Nobody), 0);
        if (throughALink) {
            // WriteFile() made only the folder of the target, so the folder for the link is still
            // to be made.
            QVERIFY(QDir().mkpath(QFileInfo(Path()).absolutePath()));
            QVERIFY(QFile::link(file, Path()));
        }
        IniSettingsStore store(Path());
        // The test runs as root, whom file permissions do not stop from reading, so the refusal
        // has to come from the store's own look at the owner.
        QVERIFY(!store.Readable());
        QVERIFY(!store.Contains("General", "root:$6$hash:19000:0:99999:7:::"));
        const QString problems = store.Problems().join('\n');
        QVERIFY2(problems.contains(QStringLiteral("belongs to the user nobody")), qPrintable(problems));
        QVERIFY2(problems.contains(QStringLiteral("the defaults are used")), qPrintable(problems));
        QVERIFY(!problems.contains(QStringLiteral("$6$hash")));
        store.Write("General", "Zone", "4");
        QVERIFY(!store.Flush());
        // The message names the settings path, even where the file behind it was reached through a
        // link.
        QCOMPARE(store.FlushError(),
                 QStringLiteral("%1 could not be read at start-up (it belongs to the user nobody, "
                                "not to root), so it is left as it is")
                     .arg(Path()));
        QCOMPARE(ReadFile(file), secret);
        // The same bytes are not enough: a file written anew by root would belong to root, so the
        // owner and group are compared too.
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
        QCOMPARE(st.st_uid, Nobody);
        QCOMPARE(st.st_gid, gid_t(Nobody));
    }

    void settingsOthersMayChangeAreRefused_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<bool>("anotherOwner");
        // %1 is replaced by the path that was changed. The row for the file has no %1, and its
        // text is used as it stands.
        QTest::addColumn<QString>("reason");
        QTest::newRow("a folder of another user")
            << true << true
            << "its folder %1 belongs to the user nobody (mode 0755), so others could change the settings";
        QTest::newRow("a folder all may write") << true << false
                                                << "its folder %1 can be written by other users (owner root, mode "
                                                   "0777), so others could change the settings";
        QTest::newRow("a file all may write")
            << false << false
            << "it can be written by other users (owner root, mode 0666), so others could change the "
               "settings";
    }
    void settingsOthersMayChangeAreRefused()
    {
        if (::geteuid() != 0)
            QSKIP("only root can give a folder to another user");
        QFETCH(bool, folder);
        QFETCH(bool, anotherOwner);
        QFETCH(QString, reason);
        // In the folder rows this file itself stays root's own, so the folder alone is the cause
        // of the refusal.
        const QByteArray planted = "[Alarms]\nCount=0\n";
        WriteFile(Path(), planted);
        const QString changed = folder ? QFileInfo(Path()).absolutePath() : Path();
        // 0755 with another owner, 0777 for a folder and 0666 for a file are the modes the
        // expected reasons quote. chmod is not subject to the umask, so they are exact.
        QCOMPARE(::chmod(QFile::encodeName(changed).constData(), anotherOwner ? 0755 : folder ? 0777 : 0666), 0);
        if (anotherOwner)
            QCOMPARE(::chown(QFile::encodeName(changed).constData(), Nobody, Nobody), 0);
        IniSettingsStore store(Path());
        QVERIFY(!store.Readable());
        QVERIFY(!store.Contains("Alarms", "Count"));
        const QString problems = store.Problems().join('\n');
        QVERIFY2(problems.contains(reason.arg(changed)), qPrintable(problems));
        store.Write("Alarms", "Count", "1");
        QVERIFY(!store.Flush());
        // The write of Count=1 must not have got through: the file still holds Count=0.
        QCOMPARE(ReadFile(Path()), planted);
        ::chown(QFile::encodeName(changed).constData(), 0, 0);
    }

    void aFileOfAnotherKindOrSizeIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a link to an endless device") << "device"
                                                     << "No such device or address: it is a device";
        QTest::newRow("a named pipe") << "pipe"
                                      << "No such device or address: it is a named pipe";
        QTest::newRow("larger than 1 MB") << "large"
                                          << "it is larger than 1 MB";
    }
    void aFileOfAnotherKindOrSizeIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QVERIFY(QDir().mkpath(QFileInfo(Path()).absolutePath()));
        // The large file begins with 17 bytes of valid settings, followed by 1,048,576 semicolons,
        // so it is 17 bytes over the limit. A store that read just the beginning would find Zone,
        // which the Contains() check below rules out.
        if (kind == "device")
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), Path()));
        else if (kind == "pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(Path()).constData(), 0600), 0);
        else
            WriteFile(Path(), "[General]\nZone=3\n" + QByteArray(1024 * 1024, ';'));
        IniSettingsStore store(Path()); // never waits on the pipe, never reads without end
        QVERIFY(!store.Readable());
        const QString problems = store.Problems().join('\n');
        QVERIFY2(problems.contains(reason), qPrintable(problems));
        QVERIFY(!store.Contains("General", "Zone"));
        store.Write("General", "Zone", "4");
        QVERIFY(!store.Flush());
        // Only the regular file is read back. Reading the device would never end, and opening the
        // pipe would wait for a writer.
        if (kind == "large")
            QVERIFY(ReadFile(Path()).startsWith("[General]\nZone=3\n"));
    }

    void aFailedWriteNamesTheFileAndTheReason()
    {
        // A folder cannot be made where a plain file is, not even by root.
        const QString settingsFolder = QFileInfo(Path()).absolutePath();
        WriteFile(folder.filePath(QStringLiteral("plain")), "");
        // QFile::rename() does not replace what exists, so this relies on cleanup() having removed
        // the settings folder before.
        QVERIFY(QFile::rename(folder.filePath(QStringLiteral("plain")), settingsFolder));
        IniSettingsStore store(Path());
        store.Write("General", "Zone", "4");
        QVERIFY(!store.Flush());
        // The reason comes first, then the folder that could not be made, rather than the settings
        // file.
        QCOMPARE(store.FlushError(), QStringLiteral("Not a directory (%1)").arg(settingsFolder));
        // cleanup() removes a folder at this path but not a plain file, which would keep the next
        // test from making its folder.
        QFile::remove(settingsFolder);
    }

    void aCopyTakenBackWhileTheFileCannotBeWrittenIsKeptAgain()
    {
        const QString settingsFolder = QFileInfo(Path()).absolutePath();
        WriteFile(folder.filePath(QStringLiteral("plain")), "");
        QVERIFY(QFile::rename(folder.filePath(QStringLiteral("plain")), settingsFolder));
        QTemporaryDir elsewhere;
        // The places are tried in order. The first one works here, so the second must stay unused
        // to the end.
        const QStringList rescue{elsewhere.filePath(QStringLiteral("state/Rescued settings.ini")),
                                 elsewhere.filePath(QStringLiteral("runtime/Rescued settings.ini"))};
        QString error;
        {
            IniSettingsStore store(Path(), rescue);
            // Known as soon as the store is made, before anything is written or flushed.
            QCOMPARE(store.WriteProblem(), QStringLiteral("Not a directory (%1)").arg(settingsFolder));
            store.Write("General", "Zone", "4");
            QVERIFY(!store.Flush());
            // Returns the path where the copy was put. The copy and its folder are as private as
            // the settings themselves.
            QCOMPARE(store.KeepRescueCopy(), rescue.first());
            QCOMPARE(Mode(rescue.first()), mode_t(0600));
            QCOMPARE(Mode(QFileInfo(rescue.first()).absolutePath()), mode_t(0700));
        }
        {
            // The next run cannot write the settings either: it goes on from the copy, and its
            // end keeps it again in the same place, with what this run changed.
            IniSettingsStore store(Path(), rescue);
            QVERIFY(store.RescuedCopy());
            QCOMPARE(store.RescuedCopy()->path, rescue.first());
            // True with an error set is not a contradiction: the values are in the store, as the
            // next read shows, but they could not be written to the settings file.
            QVERIFY(store.TakeBackRescuedCopy(error));
            QCOMPARE(error, QStringLiteral("Not a directory (%1)").arg(settingsFolder));
            QCOMPARE(store.Read("General", "Zone", ""), QStringLiteral("4"));
            store.Write("General", "Units", "2");
            QVERIFY(!store.Flush());
            QCOMPARE(store.KeepRescueCopy(), rescue.first());
        }
        // Zone comes from the first run and Units from the second, so the second copy holds what
        // was taken back as well as what was changed.
        QCOMPARE(ReadFile(rescue.first()), QByteArray("[General]\nZone=4\nUnits=2\n"));
        QVERIFY(!QFileInfo::exists(rescue.last()));

        // Room again: the copy comes back whole, reaches the file and goes.
        QVERIFY(QFile::remove(settingsFolder));
        {
            IniSettingsStore store(Path(), rescue);
            QVERIFY(store.TakeBackRescuedCopy(error));
            // No error means that the settings file was written this time. No Flush() is called in
            // this block.
            QCOMPARE(error, QString());
            QCOMPARE(store.Read("General", "Units", ""), QStringLiteral("2"));
        }
        // These stores are given no rescue places, so the values can only come from the settings
        // file.
        QCOMPARE(IniSettingsStore(Path()).Read("General", "Zone", ""), QStringLiteral("4"));
        QCOMPARE(IniSettingsStore(Path()).Read("General", "Units", ""), QStringLiteral("2"));
        QVERIFY(!IniSettingsStore(Path(), rescue).RescuedCopy());
    }

    void aCopyOthersCouldHavePutThereIsNotOffered()
    {
        QTemporaryDir elsewhere;
        const QString copy = elsewhere.filePath(QStringLiteral("state/Rescued settings.ini"));
        WriteFile(copy, "[General]\nZone=4\n");
        // Shows that the copy is offered while its folder is in order, so the second check fails
        // the copy for the folder's mode and nothing else.
        QVERIFY(IniSettingsStore(Path(), {copy}).RescuedCopy());
        QCOMPARE(::chmod(QFile::encodeName(QFileInfo(copy).absolutePath()).constData(), 0777), 0);
        QVERIFY(!IniSettingsStore(Path(), {copy}).RescuedCopy());
    }

    void settingsNotToBeWrittenKeepNoCopy()
    {
        // A pipe at the settings path is refused as a source, unlike a folder that cannot be made.
        // There is then nothing to rescue: no write problem is reported and no copy is kept.
        QVERIFY(QDir().mkpath(QFileInfo(Path()).absolutePath()));
        QCOMPARE(::mkfifo(QFile::encodeName(Path()).constData(), 0600), 0);
        QTemporaryDir elsewhere;
        IniSettingsStore store(Path(), {elsewhere.filePath(QStringLiteral("Rescued settings.ini"))});
        QVERIFY(!store.Readable());
        QVERIFY(store.WriteProblem().isEmpty()); // its start-up notice says so already
        QVERIFY(!store.Flush());
        QVERIFY(store.KeepRescueCopy().isEmpty());
    }

    void thePlaceFollowsTheXdgRules_data()
    {
        QTest::addColumn<QByteArray>("home");
        QTest::addColumn<QByteArray>("configHome");
        QTest::addColumn<QString>("expected");
        QTest::newRow("set") << QByteArray("/home/ann") << QByteArray("/srv/conf")
                             << "/srv/conf/Veltrane 2/Veltrane 2.ini";
        // The XDG rules accept absolute paths only, so conf counts as not set and the place falls
        // back to .config in the home folder.
        QTest::newRow("relative is ignored")
            << QByteArray("/home/ann") << QByteArray("conf") << "/home/ann/.config/Veltrane 2/Veltrane 2.ini";
    }
    void thePlaceFollowsTheXdgRules()
    {
        QFETCH(QByteArray, home);
        QFETCH(QByteArray, configHome);
        QFETCH(QString, expected);
        // The lambda keeps the two environment objects alive for the one call only; they are gone
        // before the comparison, which may return early.
        const QString path = [&] {
            const ScopedEnvironment homeSet("HOME", home);
            const ScopedEnvironment configSet("XDG_CONFIG_HOME", configHome);
            return IniSettingsStore::UserFilePath();
        }();
        QCOMPARE(path, expected);
    }
};

// A QCoreApplication is enough here, so the test needs no display.
QTEST_GUILESS_MAIN(TestSettingsFileAccess)
#include "test_settingsfileaccess.moc"
