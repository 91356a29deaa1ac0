/*
 * Checks a record of one minute, kept in a file as a single line with its offset from UTC. The
 * tests share one temporary folder and one path in it; cleanup() removes the record's folder after
 * each test or data row, so the next starts with no record. Some tests call Write() and look at
 * the file's bytes, others first lay down text, a link, a pipe or a folder and see what Read() or
 * Write() makes of it. The expected offsets hold only in the time zone that initTestCase() sets.
 */
#include "platform/files/LastRunningFile.h"
#include "support/MemoryLastRunning.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>
#include <memory>
#include <sys/stat.h>

namespace {

// A moment of 2026 given in UTC, as local time.
QDateTime Utc(int month, int day, int hour, int minute)
{
    // Tests give the instant in UTC because a local time in the repeated hour would fit two
    // instants: 06:40 and 07:40 UTC on 1 November are both 01:40 on the local clock.
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), Qt::UTC).toLocalTime();
}

} // namespace

class TestLastRunningFile : public QObject {
    Q_OBJECT
    QTemporaryDir folder;
    QString Path() const { return folder.filePath(QStringLiteral("Veltrane 2/LastRunning")); }
    QByteArray FileText() const
    {
        QFile file(Path());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
    void WriteFile(const QByteArray& text)
    {
        QDir().mkpath(QFileInfo(Path()).absolutePath());
        QFile file(Path());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

private slots:
    void initTestCase()
    {
        // A zone with daylight time, whose end repeats the hour from 01:00 (1 November 2026).
        qputenv("TZ", "America/Chicago");
        // The C library may go on using the zone it read earlier until tzset() takes up the new
        // TZ.
        tzset();
    }
    // Removes whatever the test left at the path, be it a file, a link or a pipe; a link is
    // deleted without touching its target.
    void cleanup() { QDir(folder.filePath(QStringLiteral("Veltrane 2"))).removeRecursively(); }

    void recordsTheMinute_data()
    {
        QTest::addColumn<bool>("inMemory");
        QTest::newRow("file") << false;
        QTest::newRow("test double") << true;
    }
    // Both kinds of record go through the same steps, so that the one in memory is held to the
    // behaviour of the file.
    void recordsTheMinute()
    {
        QFETCH(bool, inMemory);
        std::unique_ptr<LastRunningRecord> record;
        if (inMemory)
            record = std::make_unique<MemoryLastRunning>();
        else
            record = std::make_unique<LastRunningFile>(Path());
        QCOMPARE(record->Read(), std::nullopt);
        // The second write replaces the first, and its seconds are dropped: 00:00:01 on 7 January
        // reads back as 00:00 of that day.
        QVERIFY(record->Write(QDateTime(QDate(2026, 1, 6), QTime(23, 59, 42, 500))));
        QVERIFY(record->Write(QDateTime(QDate(2026, 1, 7), QTime(0, 0, 1))));
        QCOMPARE(record->Read(), QDateTime(QDate(2026, 1, 7), QTime(0, 0)));
    }

    void writesOneShortLineInPlace()
    {
        // The old text is longer than the new line, so any of it left behind would show after the
        // line end.
        WriteFile("something much longer that a person or an older release left here\n");
        LastRunningFile record(Path());
        QVERIFY(record.Write(QDateTime(QDate(2026, 1, 6), QTime(14, 5))));
        QCOMPARE(FileText(), QByteArray("2026-01-06 14:05 -06:00\n"));
    }

    void keepsTheMinuteOfTheRepeatedHour_data()
    {
        QTest::addColumn<QDateTime>("minute");
        QTest::addColumn<QByteArray>("text");
        // 06:40 UTC less five hours and 07:40 UTC less six are both 01:40, so only the offset in
        // the text tells these two rows apart.
        QTest::newRow("01:40 in daylight time") << Utc(11, 1, 6, 40) << QByteArray("2026-11-01 01:40 -05:00\n");
        QTest::newRow("01:40 again, in standard time") << Utc(11, 1, 7, 40) << QByteArray("2026-11-01 01:40 -06:00\n");
        QTest::newRow("summer") << Utc(7, 6, 19, 5) << QByteArray("2026-07-06 14:05 -05:00\n");
    }
    void keepsTheMinuteOfTheRepeatedHour()
    {
        QFETCH(QDateTime, minute);
        QFETCH(QByteArray, text);
        LastRunningFile record(Path());
        QVERIFY(record.Write(minute));
        QCOMPARE(FileText(), text);
        const std::optional<QDateTime> read = record.Read();
        QVERIFY(read.has_value());
        // The wrong 01:40 would be off by an hour here; the clock time below then shows that the
        // result is not given in UTC.
        QCOMPARE(read->toMSecsSinceEpoch(), minute.toMSecsSinceEpoch());
        QCOMPARE(read->time(), minute.time()); // as local time
    }

    void readsOldAndNewRecords_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QDateTime>("minute");
        QTest::newRow("no offset: local time, winter")
            << QByteArray("2026-01-06 14:05\n") << QDateTime(QDate(2026, 1, 6), QTime(14, 5));
        // Without an offset the local rule for that date applies: 14:05 in July is five hours
        // behind UTC, so 19:05 UTC. The next row reaches the same instant from 21:05 less its own
        // two hours.
        QTest::newRow("no offset: local time, summer") << QByteArray("2026-07-06 14:05\n") << Utc(7, 6, 19, 5);
        QTest::newRow("an offset of another zone") << QByteArray("2026-07-06 21:05 +02:00\n") << Utc(7, 6, 19, 5);
    }
    void readsOldAndNewRecords()
    {
        QFETCH(QByteArray, text);
        QFETCH(QDateTime, minute);
        WriteFile(text);
        const std::optional<QDateTime> read = LastRunningFile(Path()).Read();
        QVERIFY(read.has_value());
        QCOMPARE(read->toMSecsSinceEpoch(), minute.toMSecsSinceEpoch());
    }

    void aFailedWriteSaysWhyAndLeavesNoOldRecord()
    {
        QVERIFY(QDir().mkpath(Path())); // a folder where the record belongs
        LastRunningFile record(Path());
        QVERIFY(!record.Write(QDateTime(QDate(2026, 1, 6), QTime(14, 5))));
        QCOMPARE(record.WriteFailure(), Path() + QStringLiteral(": Is a directory"));
        // rmdir() works only on an empty folder, so this also shows that the failed write left
        // nothing inside. The write that then succeeds clears the reason kept from the failure.
        QVERIFY(QDir().rmdir(Path()));
        QVERIFY(record.Write(QDateTime(QDate(2026, 1, 6), QTime(14, 6))));
        QCOMPARE(record.WriteFailure(), QString());
    }

    void createsItsFolder()
    {
        QVERIFY(!QFileInfo::exists(QFileInfo(Path()).absolutePath()));
        LastRunningFile record(Path());
        QVERIFY(record.Write(QDateTime(QDate(2026, 1, 6), QTime(14, 5))));
        QCOMPARE(record.Read(), QDateTime(QDate(2026, 1, 6), QTime(14, 5)));
    }

    void garbledIsNoRecord_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("words") << QByteArray("not a minute\n");
        QTest::newRow("no such day") << QByteArray("2026-13-40 14:05\n");
        QTest::newRow("no such time") << QByteArray("2026-01-06 25:00\n");
        QTest::newRow("date only") << QByteArray("2026-01-06\n");
        QTest::newRow("cut short") << QByteArray("2026-01-06 14:");
        QTest::newRow("trailing text") << QByteArray("2026-01-06 14:05 and more\n");
        QTest::newRow("an offset cut short") << QByteArray("2026-01-06 14:05 -06\n");
        QTest::newRow("an offset without sign") << QByteArray("2026-01-06 14:05 06:00\n");
        QTest::newRow("two lines") << QByteArray("2026-01-06 14:05\n2026-01-06 14:06\n");
        // The length is given because the data starts with a zero byte, at which a plain C string
        // would end and make this the empty row again.
        QTest::newRow("binary") << QByteArray("\0\x01\xff\xfe", 4);
        QTest::newRow("huge") << QByteArray(100000, '2');
    }
    void garbledIsNoRecord()
    {
        QFETCH(QByteArray, text);
        WriteFile(text);
        QCOMPARE(LastRunningFile(Path()).Read(), std::nullopt);
    }

    void readsWithoutItsLineEnd()
    {
        // A full minute is accepted without the newline, while the text cut after the hour above
        // is not.
        WriteFile("2026-01-06 14:05");
        QCOMPARE(LastRunningFile(Path()).Read(), QDateTime(QDate(2026, 1, 6), QTime(14, 5)));
    }

    void neverWritesThroughALinkAtItsName()
    {
        // Lies outside the record's folder, and holds text so that a write through the link would
        // change it.
        const QString target = folder.filePath(QStringLiteral("elsewhere"));
        {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("keep me");
        }
        QDir().mkpath(QFileInfo(Path()).absolutePath());
        QVERIFY(QFile::link(target, Path()));
        LastRunningFile record(Path());
        QVERIFY(record.Write(QDateTime(QDate(2026, 1, 6), QTime(14, 5))));
        // The link itself is replaced by the record.
        QVERIFY(!QFileInfo(Path()).isSymLink());
        QCOMPARE(record.Read(), QDateTime(QDate(2026, 1, 6), QTime(14, 5)));
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("keep me"));
    }

    void aPipeInItsPlaceIsNeitherReadNorWritten()
    {
        QDir().mkpath(QFileInfo(Path()).absolutePath());
        QCOMPARE(::mkfifo(QFile::encodeName(Path()).constData(), 0600), 0);
        LastRunningFile record(Path());
        QCOMPARE(record.Read(), std::nullopt); // would wait for a writer for good
        QVERIFY(!record.Write(QDateTime(QDate(2026, 1, 6), QTime(14, 5))));
        // Unlike the link, the pipe is not replaced: the write fails and the pipe stays.
        QVERIFY(QFileInfo(Path()).exists() && !QFileInfo(Path()).isFile());
    }

    void aNewRecordIsTheUsersAlone()
    {
        // A mask of 022 lets other users read new files, so the modes checked below cannot come
        // from the mask. It is put back before the first check, because a failed QVERIFY returns
        // at once.
        const mode_t before = ::umask(022);
        const bool written = LastRunningFile(Path()).Write(QDateTime(QDate(2026, 1, 6), QTime(14, 5)));
        ::umask(before);
        QVERIFY(written);
        // Qt reports the owner's bits and the current user's apart, so this stands for mode 0600,
        // and the folder's below for 0700.
        QCOMPARE(QFileInfo(Path()).permissions(),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        QCOMPARE(QFileInfo(QFileInfo(Path()).absolutePath()).permissions(),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser |
                     QFile::ExeUser);
    }

    void placeFollowsXdgStateHome_data()
    {
        QTest::addColumn<QByteArray>("stateHome");
        QTest::addColumn<QString>("expected");
        const QString home = QDir::homePath();
        QTest::newRow("set") << QByteArray("/var/tmp/state") << "/var/tmp/state/Veltrane 2/LastRunning";
        QTest::newRow("unset") << QByteArray() << home + "/.local/state/Veltrane 2/LastRunning";
        QTest::newRow("relative is ignored") << QByteArray("state") << home + "/.local/state/Veltrane 2/LastRunning";
    }
    void placeFollowsXdgStateHome()
    {
        QFETCH(QByteArray, stateHome);
        QFETCH(QString, expected);
        // qgetenv() gives an empty array for an unset variable as well as for an empty one, so
        // this flag decides how to restore it.
        const bool wasSet = qEnvironmentVariableIsSet("XDG_STATE_HOME");
        const QByteArray before = qgetenv("XDG_STATE_HOME");
        if (stateHome.isEmpty())
            qunsetenv("XDG_STATE_HOME");
        else
            qputenv("XDG_STATE_HOME", stateHome);
        // Only the path is worked out while the variable is changed; the comparison waits until it
        // is restored, since a failed QCOMPARE leaves the function.
        const QString path = LastRunningFile::UserFilePath();
        if (wasSet)
            qputenv("XDG_STATE_HOME", before);
        else
            qunsetenv("XDG_STATE_HOME");
        QCOMPARE(path, expected);
    }
};

QTEST_GUILESS_MAIN(TestLastRunningFile)
#include "test_lastrunningfile.moc"
