#include "core/SettingsValues.h"
#include "logbook/LogFiles.h"
#include "logbook/LogbookWriter.h"
#include "support/FakeClock.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class Switches final : public LoggingSwitches {
public:
    bool LogOn() const override { return logOn; }
    bool LogSafetyOnly() const override { return safetyOnly; }
    int logOn = 1;
    bool safetyOnly = false;
};

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TestLogbookWriter : public QObject {
    Q_OBJECT

    QTemporaryDir folder;
    FakeClock clock{QDateTime(QDate(2004, 2, 4), QTime(14, 5, 30))};
    SettingsValues settings;
    Switches switches;
    ScriptedMessageBoxes messages;

    QString TodayPath() const { return LogFilePath(folder.path(), clock.Now().date()); }

private slots:
    void initTestCase() { PinLocale(); }
    void init()
    {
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
        QTest::newRow("off and safety only") << 0 << true << 1 << false;
        QTest::newRow("safety only, plain entry") << 1 << true << 0 << false;
        QTest::newRow("safety only, safety entry") << 1 << true << 1 << true;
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
        QCOMPARE(!ReadFile(TodayPath()).isEmpty(), written);
    }

    void policyIsReadAtEachEntry()
    {
        LogbookWriter writer(folder.path(), clock, settings, switches, messages);
        writer.OpenTodayLog();
        writer.WriteLogEntry("ST", 0, "first", "", "");
        switches.logOn = 0;
        writer.WriteLogEntry("ST", 0, "second", "", "");
        switches.logOn = 1;
        writer.WriteLogEntry("ST", 0, "third", "", "");
        const QByteArray text = ReadFile(TodayPath());
        QVERIFY(text.contains("first") && !text.contains("second") && text.contains("third"));
    }

    void dateIsTheComputersAndTimeTheDisplayedClock()
    {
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
        writer.CloseTodayLog();
        writer.OpenTodayLog();
        writer.WriteLogEntry("ST", 0, "after", "", "");
        const QByteArray old = ReadFile(folder.filePath("Logs/20040204.log"));
        QVERIFY(old.contains("before") && old.contains("\"2/5/2004\",\"00:00\",\"ST\",0,\"late\""));
        QCOMPARE(ReadFile(folder.filePath("Logs/20040205.log")),
                 QByteArray("\"2/5/2004\",\"00:00\",\"ST\",0,\"after\",\"\",\"\"\r\n"));
    }

    void unopenableFileIsReportedAndTheWriterGoesOn()
    {
        QDir().mkpath(TodayPath()); // a folder where the file should be
        LogbookWriter writer(folder.path(), clock, settings, switches, messages);
        writer.OpenTodayLog();
        QVERIFY(!writer.IsOpen());
        QCOMPARE(messages.Shown().size(), 1);
        QCOMPARE(messages.Shown().at(0).text,
                 QStringLiteral("Error opening today's logbook\r\r21 - Is a directory\r") + TodayPath());
        QCOMPARE(messages.Shown().at(0).buttons, MessageButtons::Ok);

        writer.WriteLogEntry("ST", 0, "Start program", "", "");
        writer.WriteLogEntry("ST", 0, "again", "", "");
        QCOMPARE(messages.Shown().size(), 3);
        QVERIFY(messages.Shown().at(1).text.startsWith("Error writing to the logbook\r\r9 - "));
    }

    void aLinkInTheFilesPlaceIsNotFollowed_data()
    {
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("link to another file") << true;
        QTest::newRow("link to nowhere") << false;
    }
    void aLinkInTheFilesPlaceIsNotFollowed()
    {
        QFETCH(bool, targetExists);
        const QString target = folder.filePath("elsewhere.txt");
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
        QCOMPARE(messages.Shown().at(0).text,
                 QStringLiteral("Error opening today's logbook\r\r40 - Too many levels of symbolic links\r") +
                     TodayPath());
        QVERIFY(messages.Shown().at(1).text.startsWith("Error writing to the logbook\r\r"));
        QCOMPARE(ReadFile(target), targetExists ? QByteArray("someone else's\n") : QByteArray("<missing>"));
        QVERIFY(QFileInfo(TodayPath()).isSymbolicLink());
    }

    void aPipeInTheFilesPlaceIsRefusedAtOnce_data()
    {
        QTest::addColumn<bool>("withReader");
        QTest::newRow("nobody reading") << false;
        QTest::newRow("someone reading") << true;
    }
    void aPipeInTheFilesPlaceIsRefusedAtOnce()
    {
        QFETCH(bool, withReader);
        QVERIFY(QDir().mkpath(LogsFolder(folder.path())));
        QCOMPARE(::mkfifo(QFile::encodeName(TodayPath()).constData(), 0600), 0);
        const int reader = withReader ? ::open(QFile::encodeName(TodayPath()).constData(), O_RDONLY | O_NONBLOCK) : -1;
        LogbookWriter writer(folder.path(), clock, settings, switches, messages);
        writer.OpenTodayLog(); // would wait for a reader for good, or write into the pipe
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
        QFile blocker(LogsFolder(folder.path()));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a plain file named Logs
        blocker.close();
        LogbookWriter writer(folder.path(), clock, settings, switches, messages);
        writer.OpenTodayLog();
        QVERIFY(!writer.IsOpen());
        QCOMPARE(messages.Shown().size(), 1);
        QCOMPARE(messages.Shown().at(0).text,
                 QStringLiteral("Error opening today's logbook\r\r20 - Not a directory\r") + LogsFolder(folder.path()));
        QFile::remove(LogsFolder(folder.path()));
    }

    void suppressedEntryNeedsNoFile()
    {
        switches.logOn = 0;
        LogbookWriter writer(folder.path(), clock, settings, switches, messages);
        writer.WriteLogEntry("ST", 0, "Start program", "", ""); // never opened
        QVERIFY(messages.Shown().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestLogbookWriter)
#include "test_logbookwriter.moc"
