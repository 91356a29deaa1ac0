#include "core/SettingsValues.h"
#include "logbook/LogFiles.h"
#include "logbook/LogbookWaiting.h"
#include "logbook/LogbookWriter.h"
#include "support/FakeClock.h"
#include "support/FileSizeLimit.h"
#include "support/MemoryWaitingEntries.h"
#include "support/ScopedEnvironment.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The fields are public so that a case can flip them between two entries of the same writer. The
// int turns into a bool in LogOn: 0 is off, anything else on.
class Switches final : public LoggingSwitches {
public:
    bool LogOn() const override { return logOn; }
    bool LogSafetyOnly() const override { return safetyOnly; }
    int logOn = 1;
    bool safetyOnly = false;
};

// An unreadable file gives "<missing>", so comparing with an empty array proves that the file
// exists and is empty.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Makes the parent folders too. A short write ends the whole run, since checks against a
// half-prepared file would mean nothing.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The cases that use this expect the user's name "nobody" in the message, so the system has to
// know this id by that name.
constexpr uid_t Nobody = 65534;

// The start entry, written while the disk has no room: it waits.
void StartWhileTheDiskIsFull(LogbookWriter& writer)
{
    // The limit lasts until this function returns, so the caller has room again at once and can
    // test the next try.
    const FileSizeLimit full(0);
    writer.WriteLogEntry("ST", 0, "Start program", "", "");
}

// The bytes expected for the entry of StartWhileTheDiskIsFull at the clock's 14:05: texts in
// quotes, the flag bare, CRLF at the end.
const QByteArray StartLine = "\"2/4/2004\",\"14:05\",\"ST\",0,\"Start program\",\"\",\"\"\r\n";
// Matches WriteLogEntry("NT", 1, "Unit 7: ", "at the gate", " (14:04)"). The 14:04 is part of the
// text; the entry's own time is 14:05.
const QByteArray NoteLine = "\"2/4/2004\",\"14:05\",\"NT\",1,\"Unit 7: \",\"at the gate\",\" (14:04)\"\r\n";

} // namespace

class TestLogbookWriter : public QObject {
    Q_OBJECT

    QTemporaryDir folder;
    FakeClock clock{QDateTime(QDate(2004, 2, 4), QTime(14, 5, 30))};
    SettingsValues settings;
    Switches switches;
    ScriptedMessageBoxes messages;

    // Follows the clock: once a case moves it to another day, this names that day's file.
    QString TodayPath() const { return LogFilePath(folder.path(), clock.Now().date()); }

private slots:
    void initTestCase()
    {
        PinLocale();
        // When the signal is ignored, write returns EFBIG, which the failing-write case looks for.
        std::signal(SIGXFSZ, SIG_IGN); // a write past the size limit fails rather than ending the test
    }
    void init()
    {
        // Only the Logs folder is cleared. Whatever a case puts beside it stays for the next one
        // unless the case removes it.
        QDir(LogsFolder(folder.path())).removeRecursively();
        settings.InetMinOffset = QStringLiteral("0");
        switches = Switches();
        messages = ScriptedMessageBoxes();
        clock.Set(QDateTime(QDate(2004, 2, 4), QTime(14, 5, 30)));
    }

    void openCreatesFolderAndEmptyFile()
    {
        LogbookWriter writer(folder.path(), clock, settings, switches, messages);
        writer.OpenTodayLog();
        QVERIFY(writer.IsOpen());
        // The path is spelled out here, rather than taken from TodayPath, to fix the naming: year,
        // month and day with leading zeros.
        QCOMPARE(ReadFile(folder.filePath("Logs/20040204.log")), QByteArray());
        QVERIFY(messages.Shown().isEmpty());
    }

    void entryReachesTheFileAtOnce()
    {
        LogbookWriter writer(folder.path(), clock, settings, switches, messages);
        writer.OpenTodayLog();
        writer.WriteLogEntry("ST", 0, "Start program", "", "");
        // Read while the writer still holds the file: nothing waits in a buffer.
        QCOMPARE(ReadFile(TodayPath()), QByteArray("\"2/4/2004\",\"14:05\",\"ST\",0,\"Start program\",\"\",\"\"\r\n"));
        // The comma inside "Unit 7, gate" needs no escape, because the quotes already hold the
        // field together.
        writer.WriteLogEntry("SA", 1, "Alarm set for ", "Unit 7, gate", ", expires at 14:25");
        QVERIFY(
            ReadFile(TodayPath()).endsWith("\"SA\",1,\"Alarm set for \",\"Unit 7, gate\",\", expires at 14:25\"\r\n"));
    }

    void appendsToAnExistingFile()
    {
        QDir().mkpath(LogsFolder(folder.path()));
        QFile existing(TodayPath());
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("earlier\r\n");
        existing.close();
        LogbookWriter writer(folder.path(), clock, settings, switches, messages);
        writer.OpenTodayLog();
        writer.WriteLogEntry("ST", 0, "Start program", "", "");
        QVERIFY(ReadFile(TodayPath()).startsWith("earlier\r\n\"2/4/2004\""));
    }

    void loggingPolicy_data()
    {
        QTest::addColumn<int>("logOn");
        QTest::addColumn<bool>("safetyOnly");
        QTest::addColumn<int>("safety");
        QTest::addColumn<bool>("written");
        QTest::newRow("off, plain entry") << 0 << false << 0 << false;
        QTest::newRow("off, safety entry") << 0 << false << 1 << false;
        // Logging turned off wins over safety only: even a safety entry is not written.
        QTest::newRow("off and safety only") << 0 << true << 1 << false;
        QTest::newRow("safety only, plain entry") << 1 << true << 0 << false;
        QTest::newRow("safety only, safety entry") << 1 << true << 1 << true;
        // Any flag but 0 counts as a safety entry, so -1 passes like 1.
        QTest::newRow("safety only, other flag") << 1 << true << -1 << true;
        QTest::newRow("all, plain entry") << 1 << false << 0 << true;
        QTest::newRow("all, safety entry") << 1 << false << 1 << true;
    }
    void loggingPolicy()
    {
        QFETCH(int, logOn);
        QFETCH(bool, safetyOnly);
        QFETCH(int, safety);
        QFETCH(bool, written);
        switches.logOn = logOn;
        switches.safetyOnly = safetyOnly;
        LogbookWriter writer(folder.path(), clock, settings, switches, messages);
        writer.OpenTodayLog();
        writer.WriteLogEntry("NT", std::int16_t(safety), "a", "b", "c");
        // The file was already made by OpenTodayLog, so an entry held back shows as an empty file,
        // not a missing one.
        QCOMPARE(!ReadFile(TodayPath()).isEmpty(), written);
    }

    void policyIsReadAtEachEntry()
    {
        LogbookWriter writer(folder.path(), clock, settings, switches, messages);
        writer.OpenTodayLog();
        writer.WriteLogEntry("ST", 0, "first", "", "");
        // Flipped while the writer is alive: a writer that copied the switches at its start would
        // still write "second".
        switches.logOn = 0;
        writer.WriteLogEntry("ST", 0, "second", "", "");
        switches.logOn = 1;
        writer.WriteLogEntry("ST", 0, "third", "", "");
        const QByteArray text = ReadFile(TodayPath());
        QVERIFY(text.contains("first") && !text.contains("second") && text.contains("third"));
    }

    void dateIsTheComputersAndTimeTheDisplayedClock()
    {
        // The offset is in minutes and moves the time only: 23:58:10 plus 3 is 00:01:10, while the
        // date stays 2/4/2004. The line thus pairs the old date with a time past midnight.
        settings.InetMinOffset = QStringLiteral("3");
        clock.Set(QDateTime(QDate(2004, 2, 4), QTime(23, 58, 10)));
        LogbookWriter writer(folder.path(), clock, settings, switches, messages);
        writer.OpenTodayLog();
        writer.WriteLogEntry("ST", 0, "Start program", "", "");
        QVERIFY(ReadFile(TodayPath()).startsWith("\"2/4/2004\",\"00:01\","));
    }

    void newDayGoesToTheNewFile()
    {
        clock.Set(QDateTime(QDate(2004, 2, 4), QTime(23, 59, 59)));
        LogbookWriter writer(folder.path(), clock, settings, switches, messages);
        writer.OpenTodayLog();
        writer.WriteLogEntry("ST", 0, "before", "", "");
        clock.Set(QDateTime(QDate(2004, 2, 5), QTime(0, 0, 1)));
        writer.WriteLogEntry("ST", 0, "late", "", ""); // not switched yet: lands in the old file
        // Closing and opening again is what moves the writer to the new day's file; WriteLogEntry
        // alone keeps to the open one.
        writer.CloseTodayLog();
        writer.OpenTodayLog();
        writer.WriteLogEntry("ST", 0, "after", "", "");
        const QByteArray old = ReadFile(folder.filePath("Logs/20040204.log"));
        // The late entry carries the new date although it sits in the old file, so a file's name
        // does not settle the dates inside it.
        QVERIFY(old.contains("before") && old.contains("\"2/5/2004\",\"00:00\",\"ST\",0,\"late\""));
        QCOMPARE(ReadFile(folder.filePath("Logs/20040205.log")),
                 QByteArray("\"2/5/2004\",\"00:00\",\"ST\",0,\"after\",\"\",\"\"\r\n"));
    }

    void unopenableFileIsReportedAndTheWriterGoesOn()
    {
        // Opening a folder for writing fails with EISDIR, number 21 in the messages below.
        QDir().mkpath(TodayPath()); // a folder where the file should be
        LogbookWriter writer(folder.path(), clock, settings, switches, messages);
        writer.OpenTodayLog();
        QVERIFY(!writer.IsOpen());
        QCOMPARE(messages.Shown().size(), 1);
        QCOMPARE(messages.Shown().at(0).text,
                 QStringLiteral("Error opening today's logbook\r\r21 - Is a directory\r") + TodayPath());
        QCOMPARE(messages.Shown().at(0).buttons, MessageButtons::Ok);

        // One notice for the entries that wait, not one for each.
        QCOMPARE(writer.WriteLogEntry("ST", 0, "Start program", "", ""), LogbookWriter::Outcome::Waiting);
        QCOMPARE(writer.WriteLogEntry("ST", 0, "again", "", ""), LogbookWriter::Outcome::Waiting);
        // One notice came from the failed opening and one from the first entry that had to wait;
        // the second entry adds none.
        QCOMPARE(messages.Shown().size(), 2);
        QCOMPARE(messages.Shown().at(1).text,
                 QStringLiteral("Error writing to the logbook\r\r21 - Is a directory\r") + TodayPath() +
                     QStringLiteral("\r\rThe entry \"ST\" of 14:05 (Start program) and those after it wait: nothing "
                                    "is lost. They are written, in order, as soon as the file can be written again."));
        QCOMPARE(writer.WaitingCount(), 2);

        // The file can be made again: the next try writes both, in order, and keeps the file open.
        QVERIFY(QDir(TodayPath()).removeRecursively());
        // The writer was not open before this call, so WriteWaiting has to open the file itself
        // before it can write.
        QVERIFY(writer.WriteWaiting());
        QVERIFY(writer.IsOpen());
        QCOMPARE(ReadFile(TodayPath()),
                 QByteArray("\"2/4/2004\",\"14:05\",\"ST\",0,\"Start program\",\"\",\"\"\r\n"
                            "\"2/4/2004\",\"14:05\",\"ST\",0,\"again\",\"\",\"\"\r\n"));
        QCOMPARE(messages.Shown().size(), 2);
    }

    void aLinkInTheFilesPlaceIsNotFollowed_data()
    {
        QTest::addColumn<bool>("targetExists");
        // Following the link would append to a file that is not the logbook; in the next row it
        // would create one at the link's target.
        QTest::newRow("link to another file") << true;
        QTest::newRow("link to nowhere") << false;
    }
    void aLinkInTheFilesPlaceIsNotFollowed()
    {
        QFETCH(bool, targetExists);
        const QString target = folder.filePath("elsewhere.txt");
        // The target lies outside Logs, so init leaves it there from the row before.
        QFile::remove(target);
        if (targetExists) {
            QFile other(target);
            QVERIFY(other.open(QIODevice::WriteOnly));
            other.write("someone else's\n");
        }
        QVERIFY(QDir().mkpath(LogsFolder(folder.path())));
        QVERIFY(QFile::link(target, TodayPath()));
        LogbookWriter writer(folder.path(), clock, settings, switches, messages);
        writer.OpenTodayLog();
        QVERIFY(!writer.IsOpen());
        writer.WriteLogEntry("ST", 0, "Start program", "", "");
        QCOMPARE(messages.Shown().size(), 2);
        // ELOOP, 40 on Linux, is what open reports when it is told not to follow a link and finds
        // one.
        QCOMPARE(messages.Shown().at(0).text,
                 QStringLiteral("Error opening today's logbook\r\r40 - Too many levels of symbolic links\r") +
                     TodayPath());
        QVERIFY(messages.Shown().at(1).text.startsWith("Error writing to the logbook\r\r"));
        QCOMPARE(ReadFile(target), targetExists ? QByteArray("someone else's\n") : QByteArray("<missing>"));
        // The link itself must stay too: it is neither replaced by a file nor removed.
        QVERIFY(QFileInfo(TodayPath()).isSymbolicLink());
    }

    void aPipeInTheFilesPlaceIsRefusedAtOnce_data()
    {
        QTest::addColumn<bool>("withReader");
        QTest::newRow("nobody reading") << false;
        // With a reader present the system would let a pipe be opened for writing, so this row
        // passes only if the writer looks at the kind of file. Both rows expect the same error, 6
        // (ENXIO).
        QTest::newRow("someone reading") << true;
    }
    void aPipeInTheFilesPlaceIsRefusedAtOnce()
    {
        QFETCH(bool, withReader);
        QVERIFY(QDir().mkpath(LogsFolder(folder.path())));
        QCOMPARE(::mkfifo(QFile::encodeName(TodayPath()).constData(), 0600), 0);
        // O_NONBLOCK lets the reading end open at once; without it the open would wait for a
        // writer.
        const int reader = withReader ? ::open(QFile::encodeName(TodayPath()).constData(), O_RDONLY | O_NONBLOCK) : -1;
        LogbookWriter writer(folder.path(), clock, settings, switches, messages);
        writer.OpenTodayLog(); // would wait for a reader for good, or write into the pipe
        // Closed before the checks, since a failing one returns early and would leave the
        // descriptor open.
        if (reader >= 0)
            ::close(reader);
        QVERIFY(!writer.IsOpen());
        QCOMPARE(messages.Shown().size(), 1);
        QCOMPARE(messages.Shown().at(0).text,
                 QStringLiteral("Error opening today's logbook\r\r6 - No such device or address: it is a named pipe, "
                                "not a file\r") +
                     TodayPath());
    }

    void newFilesAreTheUsersAloneAndAnOldOneKeepsItsMode()
    {
        // Under 022 the usual modes would come out as 0755 and 0644, so 0700 and 0600 below must
        // have been asked for by the writer.
        const mode_t before = ::umask(022);
        LogbookWriter writer(folder.path(), clock, settings, switches, messages);
        writer.OpenTodayLog();
        QVERIFY(writer.IsOpen());
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(LogsFolder(folder.path())).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0700));
        QCOMPARE(::stat(QFile::encodeName(TodayPath()).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
        writer.CloseTodayLog();
        // Group read is added but not group write, so the file is still accepted; opening it again
        // must not set it back to 0600.
        QCOMPARE(::chmod(QFile::encodeName(TodayPath()).constData(), 0640), 0);
        writer.OpenTodayLog();
        writer.WriteLogEntry("ST", 0, "Start program", "", "");
        ::umask(before);
        QCOMPARE(::stat(QFile::encodeName(TodayPath()).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0640));
        QVERIFY(messages.Shown().isEmpty());
    }

    void logsFolderThatCannotBeMadeIsReported()
    {
        // A plain file where the folder belongs gives ENOTDIR, 20, and the message names the Logs
        // path instead of the day's file.
        QFile blocker(LogsFolder(folder.path()));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a plain file named Logs
        blocker.close();
        LogbookWriter writer(folder.path(), clock, settings, switches, messages);
        writer.OpenTodayLog();
        QVERIFY(!writer.IsOpen());
        QCOMPARE(messages.Shown().size(), 1);
        QCOMPARE(messages.Shown().at(0).text,
                 QStringLiteral("Error opening today's logbook\r\r20 - Not a directory\r") + LogsFolder(folder.path()));
        // The clearing in init works on a folder and would leave this plain file in the way of the
        // next case.
        QFile::remove(LogsFolder(folder.path()));
    }

    void aWriteThatFailsLeavesNothingAndTheEntryWaits_data()
    {
        QTest::addColumn<int>("room");
        QTest::newRow("no room at all") << 0;
        // The new line is 49 bytes long. With 20 to spare, "2/4/2004","14:05"," could reach the
        // file before the write fails, and that part has to be taken out again.
        QTest::newRow("room for part of the line") << 20;
    }
    void aWriteThatFailsLeavesNothingAndTheEntryWaits()
    {
        QFETCH(int, room);
        const QByteArray earlier = "\"2/4/2004\",\"13:00\",\"ST\",0,\"Start program\",\"\",\"\"\r\n";
        WriteFile(TodayPath(), earlier);
        LogbookWriter writer(folder.path(), clock, settings, switches, messages);
        QSignalSpy changes(&writer, &LogbookWriter::WaitingChanged);
        writer.OpenTodayLog();
        {
            // The limit counts the whole file, not the bytes added, so the earlier line's size is
            // part of it: 49 or 69 bytes.
            const FileSizeLimit full(rlim_t(earlier.size() + room));
            QCOMPARE(writer.WriteLogEntry("ST", 0, "Start program", "", ""), LogbookWriter::Outcome::Waiting);
            QCOMPARE(ReadFile(TodayPath()), earlier); // nothing of it is left to glue the next one to
            QCOMPARE(writer.WriteLogEntry("NT", 1, "Unit 7: ", "at the gate", " (14:04)"),
                     LogbookWriter::Outcome::Waiting);
            QCOMPARE(ReadFile(TodayPath()), earlier);
            // False as long as something still waits. This failed try neither changes the queue
            // nor shows another message.
            QVERIFY(!writer.WriteWaiting()); // the minute's try
            QCOMPARE(ReadFile(TodayPath()), earlier);
        }
        QCOMPARE(writer.WaitingCount(), 2);
        // The reason keeps the error number and the path, from which WaitingStatus makes its short
        // text.
        QCOMPARE(writer.WaitingReason().number, EFBIG);
        QCOMPARE(writer.WaitingReason().path, TodayPath());
        QCOMPARE(WaitingStatus(writer.WaitingCount(), writer.WaitingReason()),
                 QStringLiteral("Logbook: 2 entries waiting - file too large"));
        QCOMPARE(changes.count(), 2); // the first began to wait, then a second joined it
        QCOMPARE(messages.Shown().size(), 1);
        QVERIFY2(messages.Shown().at(0).text.startsWith(
                     QStringLiteral("Error writing to the logbook\r\r27 - File too "
                                    "large\r") +
                     TodayPath() + QStringLiteral("\r\rThe entry \"ST\" of 14:05 (Start program)")),
                 qPrintable(messages.Shown().at(0).text));

        // Room again: the next try writes both, whole and in order.
        QVERIFY(writer.WriteWaiting());
        QCOMPARE(ReadFile(TodayPath()), earlier + StartLine + NoteLine);
        QCOMPARE(writer.WaitingCount(), 0);
        // The third signal comes when the queue empties; success brings no message, so the count
        // of boxes stays at 1.
        QCOMPARE(changes.count(), 3);
        QCOMPARE(messages.Shown().size(), 1);
    }

    void aNewEntryWritesThoseWaitingBeforeIt()
    {
        LogbookWriter writer(folder.path(), clock, settings, switches, messages);
        writer.OpenTodayLog();
        StartWhileTheDiskIsFull(writer);
        // The entry kept back goes first, so the file stays in order of time without an explicit
        // WriteWaiting.
        QCOMPARE(writer.WriteLogEntry("NT", 1, "Unit 7: ", "at the gate", " (14:04)"), LogbookWriter::Outcome::Written);
        QCOMPARE(ReadFile(TodayPath()), StartLine + NoteLine);
    }

    void aNewEpisodeIsToldAgain()
    {
        LogbookWriter writer(folder.path(), clock, settings, switches, messages);
        writer.OpenTodayLog();
        // Each round empties the queue before the next failure. That ends the episode, so the
        // second failure brings its own notice where a longer wait would have stayed silent.
        for (int i = 0; i < 2; ++i) {
            StartWhileTheDiskIsFull(writer);
            QVERIFY(writer.WriteWaiting());
        }
        QCOMPARE(messages.Shown().size(), 2);
    }

    void closingWritesWhatWaits()
    {
        LogbookWriter writer(folder.path(), clock, settings, switches, messages);
        writer.OpenTodayLog();
        StartWhileTheDiskIsFull(writer);
        // The size limit is gone by now, so closing makes one more try and succeeds.
        writer.CloseTodayLog();
        QCOMPARE(ReadFile(TodayPath()), StartLine);
    }

    void partOfALineLeftInTheFileIsNotGluedTo()
    {
        // There is no line end after 05:42. The writer has to add CRLF before its first entry, and
        // only there, so that the broken piece stays alone on its line.
        WriteFile(TodayPath(), "\"19 Dec 2026\",\"05:42"); // left by an older release on a full disk
        LogbookWriter writer(folder.path(), clock, settings, switches, messages);
        writer.OpenTodayLog();
        writer.WriteLogEntry("ST", 0, "Start program", "", "");
        writer.WriteLogEntry("NT", 1, "Unit 7: ", "at the gate", " (14:04)");
        QCOMPARE(ReadFile(TodayPath()), "\"19 Dec 2026\",\"05:42\r\n" + StartLine + NoteLine);
    }

    void whatWaitsAtTheEndIsWrittenAtTheNextStart()
    {
        // Declared outside the block so that it outlives the first writer and hands its entries to
        // the second.
        MemoryWaitingEntries record;
        {
            LogbookWriter writer(folder.path(), clock, settings, switches, messages, nullptr, &record);
            writer.OpenTodayLog();
            // Stays in force through CloseTodayLog, so the try made on closing fails as well.
            // Being declared last, it ends before the writer does; the file is still empty
            // afterwards, so the writer's destructor writes nothing.
            const FileSizeLimit full(0);
            writer.WriteLogEntry("ST", 0, "Start program", "", "");
            writer.WriteLogEntry("NT", 1, "Unit 7: ", "at the gate", " (14:04)");
            writer.CloseTodayLog();
        }
        // Each kept line goes with the day whose file it belongs to and has no line end, hence the
        // two bytes chopped off.
        QCOMPARE(
            record.kept,
            (QList<WaitingLine>{{QDate(2004, 2, 4), StartLine.chopped(2)}, {QDate(2004, 2, 4), NoteLine.chopped(2)}}));
        QCOMPARE(ReadFile(TodayPath()), QByteArray());

        // The next start, a day later: they go to their own day's file, before the new day's entries.
        clock.Set(QDateTime(QDate(2004, 2, 5), QTime(8, 0)));
        LogbookWriter writer(folder.path(), clock, settings, switches, messages, nullptr, &record);
        writer.OpenTodayLog();
        writer.WriteLogEntry("ST", 0, "Start program", "", "");
        QCOMPARE(ReadFile(folder.filePath("Logs/20040204.log")), StartLine + NoteLine);
        QCOMPARE(ReadFile(folder.filePath("Logs/20040205.log")),
                 QByteArray("\"2/5/2004\",\"08:00\",\"ST\",0,\"Start program\",\"\",\"\"\r\n"));
        // Entries leave the record once they are written; otherwise the next start would write
        // them a second time.
        QVERIFY(record.kept.isEmpty());
    }

    void whatCannotBeKeptSaysSo()
    {
        MemoryWaitingEntries record;
        record.failure = QStringLiteral("/run/user/0/Veltrane 2/Logbook waiting: No space left on device");
        LogbookWriter writer(folder.path(), clock, settings, switches, messages, nullptr, &record);
        writer.OpenTodayLog();
        // Declared in the case's own scope, so the entry is still waiting when the reasons are
        // read below.
        const FileSizeLimit full(0);
        writer.WriteLogEntry("ST", 0, "Start program", "", "");
        // The reason is passed on word for word, and WaitingTip puts it into the warning that the
        // entries can be lost.
        QCOMPARE(writer.NotKeptReason(), record.failure);
        QVERIFY(WaitingTip(writer.WaitingReason(), writer.NotKeptReason())
                    .endsWith(QStringLiteral("They cannot be kept for the next start either (%1): they are lost if "
                                             "Veltrane ends before they are written.")
                                  .arg(record.failure)));
    }

    void aDayThatCannotBeWrittenHoldsBackOnlyItsOwnEntries()
    {
        // Yesterday's entry kept from the last run, where a folder now stands in its file's place.
        MemoryWaitingEntries record;
        record.kept = {{QDate(2004, 2, 3), "\"2/3/2004\",\"23:59\",\"ST\",0,\"Exit program\",\"\",\"\""}};
        QVERIFY(QDir().mkpath(folder.filePath("Logs/20040203.log")));
        LogbookWriter writer(folder.path(), clock, settings, switches, messages, nullptr, &record);
        writer.OpenTodayLog();
        // The outcome speaks for the new entry alone: it is Written even though yesterday's still
        // waits.
        QCOMPARE(writer.WriteLogEntry("ST", 0, "Start program", "", ""), LogbookWriter::Outcome::Written);
        QCOMPARE(ReadFile(TodayPath()), StartLine);
        QCOMPARE(writer.WaitingCount(), 1);
        QCOMPARE(writer.WaitingReason().number, EISDIR);
        // The time and text in this notice come from the kept line, since this writer never
        // received that entry through WriteLogEntry.
        QVERIFY2(messages.Shown().at(0).text.contains("The entry \"ST\" of 23:59 (Exit program)"),
                 qPrintable(messages.Shown().at(0).text));
    }

    void aLogbookOthersMayChangeMovesToTheUsersOwnFolder_data()
    {
        QTest::addColumn<QString>("refused");
        QTest::addColumn<bool>("anotherOwner");
        QTest::addColumn<QString>("why");
        // Each row breaks one rule only: a foreign owner with a private mode, or the own user with
        // a mode that lets everyone write.
        QTest::newRow("Logs of another user") << "Logs" << true << "belongs to the user nobody (mode 0700)";
        QTest::newRow("Logs that all may write")
            << "Logs" << false << "can be written by other users (owner root, mode 0777)";
        QTest::newRow("today's file of another user")
            << "Logs/20040204.log" << true << "belongs to the user nobody (mode 0600)";
        QTest::newRow("today's file that all may write")
            << "Logs/20040204.log" << false << "can be written by other users (owner root, mode 0666)";
    }
    void aLogbookOthersMayChangeMovesToTheUsersOwnFolder()
    {
        // The rows without a change of owner need root too, since they expect "owner root" in the
        // reason.
        if (::geteuid() != 0)
            QSKIP("only root can give a folder to another user");
        QFETCH(QString, refused);
        QFETCH(bool, anotherOwner);
        QFETCH(QString, why);
        const QString path = folder.filePath(refused);
        const QByteArray planted = "\"2/4/2004\",\"09:00\",\"NT\",0,\"planted\",\"\",\"\"\r\n";
        QVERIFY(QDir().mkpath(LogsFolder(folder.path())));
        if (refused.endsWith(".log"))
            WriteFile(path, planted);
        QCOMPARE(::chmod(QFile::encodeName(path).constData(),
                         anotherOwner ? (refused == "Logs" ? 0700 : 0600) : (refused == "Logs" ? 0777 : 0666)),
                 0);
        if (anotherOwner)
            QCOMPARE(::chown(QFile::encodeName(path).constData(), Nobody, Nobody), 0);
        QTemporaryDir data;
        // Points the user's own data folder at a temporary one. It has to be set before the writer
        // is made, because the constructor may already choose that folder.
        const ScopedEnvironment dataHome("XDG_DATA_HOME", QFile::encodeName(data.path()));
        const QString own = data.filePath("Veltrane 2");

        LogbookWriter writer(folder.path(), clock, settings, switches, messages);
        // A refused Logs folder is noticed on construction, but a refused file in a good folder is
        // not: there the move comes later, and LogbookFolder changes with it. Callers must not
        // hold on to the first answer.
        QCOMPARE(writer.LogbookFolder(), refused == "Logs" ? own : folder.path()); // the readers look there too
        writer.OpenTodayLog();
        writer.WriteLogEntry("ST", 0, "Start program", "", "");
        QCOMPARE(writer.LogbookFolder(), own);
        QCOMPARE(ReadFile(LogFilePath(own, clock.Now().date())), StartLine);
        QCOMPARE(messages.Shown().size(), 1);
        QCOMPARE(messages.Shown().at(0).text, LogbookMovedNotice(path, why, LogsFolder(own)));
        // Entries already in the refused file are neither changed nor removed.
        if (refused.endsWith(".log"))
            QCOMPARE(ReadFile(path), planted);
        ::chown(QFile::encodeName(path).constData(), 0, 0);
    }

    void aRefusedFileWithNoOtherFolderWaits()
    {
        if (::geteuid() != 0)
            QSKIP("only root can give a file to another user");
        QTemporaryDir data;
        const ScopedEnvironment dataHome("XDG_DATA_HOME", QFile::encodeName(data.path()));
        // This is the folder a refused logbook would move to. A writer that starts here has
        // nowhere else to go, so its entry has to wait.
        const QString own = data.filePath("Veltrane 2"); // a system install keeps its logbook here already
        const QString path = LogFilePath(own, clock.Now().date());
        // QFile asks for mode 0666, so the 0644 in the message below assumes a umask of 022.
        WriteFile(path, "");
        QCOMPARE(::chown(QFile::encodeName(path).constData(), Nobody, Nobody), 0);
        LogbookWriter writer(own, clock, settings, switches, messages);
        writer.OpenTodayLog();
        QCOMPARE(writer.WriteLogEntry("ST", 0, "Start program", "", ""), LogbookWriter::Outcome::Waiting);
        QCOMPARE(messages.Shown().at(0).text,
                 QStringLiteral("Error opening today's logbook\r\r1 - Operation not permitted: it belongs to the user "
                                "nobody (mode 0644)\r") +
                     path);
        // Root could write to this file in spite of its owner, so its being empty shows that the
        // writer itself held back.
        QCOMPARE(ReadFile(path), QByteArray());
    }

    void suppressedEntryNeedsNoFile()
    {
        switches.logOn = 0;
        LogbookWriter writer(folder.path(), clock, settings, switches, messages);
        // The switches are asked before the file matters, so an entry that is not wanted raises no
        // notice even though no file is open.
        writer.WriteLogEntry("ST", 0, "Start program", "", ""); // never opened
        QVERIFY(messages.Shown().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestLogbookWriter)
#include "test_logbookwriter.moc"
