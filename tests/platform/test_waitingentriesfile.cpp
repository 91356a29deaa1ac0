/*
 * Writes waiting logbook lines through WaitingEntriesFile and inspects the disk to see where they
 * went and with what permissions. The file has two possible places: one beside the settings, tried
 * first, and one in the runtime folder for when the first cannot be used. Reading back is mostly
 * done through a fresh object, so the result must come from disk and not from memory. The tests
 * share one temporary folder, which is emptied after each of them.
 */
#include "platform/files/WaitingEntriesFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The lines hold commas, escaped quotes and a two-byte UTF-8 letter, so a reader that split or
// re-encoded them would not give back equal entries.
const QList<WaitingLine> Lines{
    {QDate(2026, 12, 18), "\"12/18/2026\",\"23:59\",\"EA\",1,\"Alarm Expired for \",\"Unit 7, gate\",\"\""},
    {QDate(2026, 12, 19), "\"12/19/2026\",\"05:42\",\"NT\",0,\"Pump: \",\"Caf\xc3\xa9 \\\"north\\\"\",\" (05:40)\""}};

// Gives the permission bits, the set-id and sticky ones included. A path that cannot be examined
// gives mode_t(-1), which equals no real mode.
mode_t Mode(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

} // namespace

class TestWaitingEntriesFile : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString Beside() const { return dir.filePath(QStringLiteral("config/Veltrane 2/Logbook waiting")); }
    QString InRuntime() const { return dir.filePath(QStringLiteral("runtime/Veltrane 2/Logbook waiting")); }

private slots:
    // Qt Test runs this after each test function and each data row, so blockers and loosened
    // permissions do not reach the next one.
    void cleanup()
    {
        for (const char* folder : {"config", "runtime"})
            QDir(dir.filePath(QLatin1String(folder))).removeRecursively();
    }

    void keptBesideTheSettingsAndReadBack()
    {
        WaitingEntriesFile file(Beside(), InRuntime());
        QVERIFY(file.Write(Lines));
        QCOMPARE(WaitingEntriesFile(Beside(), InRuntime()).Read(), Lines);
        // Only the owner may read the file, and only the owner may enter its folder.
        QCOMPARE(Mode(Beside()), mode_t(0600));
        QCOMPARE(Mode(QFileInfo(Beside()).absolutePath()), mode_t(0700));
        QVERIFY(!QFileInfo::exists(InRuntime()));
        // Nothing waits any more: nothing is kept.
        QVERIFY(file.Write({}));
        // Writing an empty list removes the file instead of leaving an empty one.
        QVERIFY(!QFileInfo::exists(Beside()));
        QVERIFY(file.Read().isEmpty());
    }

    void aSettingsFolderThatCannotBeWrittenGivesWayToTheRuntimeFolder()
    {
        // A plain file where the settings folder would be: not even root can make it.
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("config"))));
        // absolutePath() of the file is its folder, so the blocker takes the name "Veltrane 2"
        // inside "config".
        QFile blocker(QFileInfo(Beside()).absolutePath());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        WaitingEntriesFile file(Beside(), InRuntime());
        QVERIFY(file.Write(Lines));
        // One place that worked is enough: the first place's trouble is not reported as a failure.
        QVERIFY(file.WriteFailure().isEmpty());
        QCOMPARE(file.Read(), Lines);
        QCOMPARE(Mode(QFileInfo(InRuntime()).absolutePath()), mode_t(0700));

        // Room beside the settings again: the copy in the runtime folder goes, so nothing is written twice.
        QVERIFY(QFile::remove(QFileInfo(Beside()).absolutePath()));
        // Only the second entry is written this time, so a leftover runtime copy holding both
        // would show in the read below.
        QVERIFY(file.Write(Lines.mid(1)));
        QVERIFY(!QFileInfo::exists(InRuntime()));
        QCOMPARE(WaitingEntriesFile(Beside(), InRuntime()).Read(), Lines.mid(1));
    }

    void aFolderOthersMayChangeIsNotUsed()
    {
        QVERIFY(QDir().mkpath(QFileInfo(Beside()).absolutePath()));
        // The mode is set by chmod because the mode of a folder newly made by mkpath is cut down
        // by the process's umask.
        QCOMPARE(::chmod(QFile::encodeName(QFileInfo(Beside()).absolutePath()).constData(), 0777), 0);
        WaitingEntriesFile file(Beside(), InRuntime());
        QVERIFY(file.Write(Lines));
        QVERIFY(!QFileInfo::exists(Beside()));
        QVERIFY(QFileInfo::exists(InRuntime()));
    }

    void entriesOthersCouldHavePutThereAreNotRead_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("a folder all may write") << true;
        QTest::newRow("a file all may write") << false;
    }
    void entriesOthersCouldHavePutThereAreNotRead()
    {
        QFETCH(bool, folder);
        QVERIFY(WaitingEntriesFile(Beside(), InRuntime()).Write(Lines));
        const QString opened = folder ? QFileInfo(Beside()).absolutePath() : Beside();
        // The entries were written properly a moment before, so the loosened permission is the
        // only thing that can make the read come back empty.
        QCOMPARE(::chmod(QFile::encodeName(opened).constData(), folder ? 0777 : 0666), 0);
        QVERIFY(WaitingEntriesFile(Beside(), InRuntime()).Read().isEmpty());
    }

    void neitherPlaceSaysWhy()
    {
        for (const QString& path : {Beside(), InRuntime()}) {
            // Taking absolutePath() twice gives "config" or "runtime". Only that level is made,
            // leaving the name of the folder below it free for the blocker.
            QVERIFY(QDir().mkpath(QFileInfo(QFileInfo(path).absolutePath()).absolutePath()));
            QFile blocker(QFileInfo(path).absolutePath());
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        WaitingEntriesFile file(Beside(), InRuntime());
        QVERIFY(!file.Write(Lines));
        QCOMPARE(file.WriteFailure(),
                 QStringLiteral("%1: Not a directory; %2: Not a directory")
                     .arg(QFileInfo(Beside()).absolutePath(), QFileInfo(InRuntime()).absolutePath()));
        // No runtime folder at all: the one place must do.
        WaitingEntriesFile besideOnly(Beside(), QString());
        QVERIFY(!besideOnly.Write(Lines));
        QCOMPARE(besideOnly.WriteFailure(),
                 QStringLiteral("%1: Not a directory").arg(QFileInfo(Beside()).absolutePath()));
    }

    void linesThatAreNotOursAreSkipped()
    {
        QVERIFY(QDir().mkpath(QFileInfo(Beside()).absolutePath()));
        QFile raw(Beside());
        QVERIFY(raw.open(QIODevice::WriteOnly));
        // Month 13 is no date, "nonsense" has no date in front and the third line is empty.
        // Reading must go on past all three to reach the good line at the end.
        raw.write("20261319 \"not a day\"\nnonsense\n\n20261218 " + Lines.first().line + '\n');
        raw.close();
        QCOMPARE(WaitingEntriesFile(Beside(), InRuntime()).Read(), Lines.mid(0, 1));
    }
};

QTEST_GUILESS_MAIN(TestWaitingEntriesFile)
#include "test_waitingentriesfile.moc"
