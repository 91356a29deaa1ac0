// The settings file and the logbook on a small file system that fills up: the
// exit save and the quarter-hour save leave the old file as it was, byte for byte,
// and say why; no logbook entry is lost or left in part. The test mounts its own
// small file system, in a mount namespace of its own.
#include "core/Settings.h"
#include "core/SettingsRescue.h"
#include "logbook/LogEntry.h"
#include "platform/settings/IniSettingsStore.h"
#include "support/TestEnvironment.h"
#include "ui/main/frmMain.h"
#include "ui/widgets/TimeField.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// Why no file system can be mounted here; empty when the namespace is ours.
QString NoPrivateMounts;

// Thirty alarms with long texts: more than the few pages left free.
QByteArray SettingsText()
{
    // The text comes to 4711 bytes, which needs two pages of 4096. That is why the rows with 4 KB
    // left still fail: one free page holds the start of a new copy, not the whole of it.
    QByteArray text = "[General]\nZone=1\nLogOn=0\n[Alarms]\nCount=30\n";
    for (int i = 1; i <= 30; ++i) {
        const QByteArray n = QByteArray::number(i);
        text += "Message " + n + "=Unit " + n + " check at the north gate, the tank and the pump house\n";
        text += "Expire " + n + "= \nAlarmSet " + n + "=False\nRepeat " + n + "=0\nSafety " + n + "=1\n";
        text += "TypeTimer " + n + "=False\nInterval " + n + "=\n";
    }
    return text;
}

QByteArray ReadFile(const QString& path)
{
    // An absent file reads as "<missing>" and not as empty bytes, so a comparison tells a deleted
    // file from one cut down to nothing.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The main window on these adapters at that time, its beat left to the test.
std::unique_ptr<frmMain> StartAt(TestEnvironment& env, SettingsStore& store, QTime at)
{
    // The clock is set before the window is built, so start-up already sees this time. Stopping
    // tmrMain after Form_Load leaves Tick to be called by the test alone, at a moment the test has
    // set; a beat of its own could come in between and change the outcome.
    env.clock.Set(QDateTime(QDate(2026, 1, 6), at));
    auto window = std::make_unique<frmMain>(env.MakePlatform(store, env.clock), env.state);
    window->Form_Load();
    window->findChild<QTimer*>(QStringLiteral("tmrMain"))->stop();
    return window;
}

// Entries of earlier in the day that end 20 bytes short of a page.
QByteArray DayEndingShortOfAPage()
{
    // A line is 69 bytes. The loop stops once two more would reach 4076, here after 58 lines or
    // 4002 bytes, so more than one line's length is still open. The last entry is 50 bytes bare
    // and takes 24 digits to land on 4076 exactly. Stopping that early keeps the digit count from
    // going below zero.
    QByteArray day;
    const QByteArray line = "\"12/19/2026\",\"04:00\",\"NT\",0,\"Pump: \",\"all well, level 3\",\" (04:00)\"\r\n";
    while (day.size() + 2 * line.size() < 4096 - 20)
        day += line;
    const QByteArray last = "\"12/19/2026\",\"05:00\",\"NT\",0,\"Pump: \",\"level \",\"\"\r\n";
    // The digits go in right after "level ", inside the quoted field, so the padded line is still
    // a whole entry that ParseLogLine accepts.
    return day +
        QByteArray(last).insert(last.indexOf("level ") + 6, QByteArray(4096 - 20 - day.size() - last.size(), '3'));
}

} // namespace

class TestFullDisk : public QObject {
    Q_OBJECT

    QTemporaryDir mountPoint;
    // Set once the mount has worked, so that the clean-up does not unmount a folder on which
    // nothing was mounted.
    bool mounted = false;
    QString SettingsPath() const { return mountPoint.filePath(QStringLiteral("Veltrane 2/Veltrane 2.ini")); }
    QString FillerPath() const { return mountPoint.filePath(QStringLiteral("filler")); }

    // Fills the file system, then frees the bytes asked for.
    void Fill(qint64 leftFree)
    {
        const int fd = ::open(QFile::encodeName(FillerPath()).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        QVERIFY(fd >= 0);
        const QByteArray block(4096, 'x');
        qint64 size = 0;
        // A short write is counted and the loop goes on; it ends when write gives an error or
        // nothing, which is how a full file system shows itself.
        for (;;) {
            const ssize_t n = ::write(fd, block.constData(), size_t(block.size()));
            if (n <= 0)
                break;
            size += n;
        }
        // Cutting the filler's tail gives back the bytes asked for: with 4096 the last page is
        // free again, with 0 the file keeps its size and the disk stays full. The tests make room
        // later by removing the filler altogether.
        QVERIFY(::ftruncate(fd, size - leftFree) == 0);
        ::close(fd);
    }

private slots:
    void initTestCase()
    {
        PinLocale();
        // A QSKIP here skips the tests of the whole class, so a machine without the needed rights
        // reports them as skipped and not as failed.
        if (!NoPrivateMounts.isEmpty())
            QSKIP(qPrintable(NoPrivateMounts));
        // 64 KB is 16 pages of 4096: quick to fill, yet enough for the settings file and a day of
        // the logbook.
        if (::mount("tmpfs", QFile::encodeName(mountPoint.path()).constData(), "tmpfs", 0, "size=64k,mode=0700") != 0)
            QSKIP(qPrintable(QStringLiteral("no small file system could be mounted: %1")
                                 .arg(QString::fromLocal8Bit(std::strerror(errno)))));
        mounted = true;
    }
    void cleanupTestCase()
    {
        if (mounted)
            ::umount(QFile::encodeName(mountPoint.path()).constData());
    }
    void init()
    {
        // Runs before each row. The filler goes first, since the settings file written below needs
        // room. The folder is then removed with all it holds, so that a file changed or left by
        // the row before does not reach the next one.
        QFile::remove(FillerPath());
        QDir(mountPoint.filePath(QStringLiteral("Veltrane 2"))).removeRecursively();
        QVERIFY(QDir().mkpath(QFileInfo(SettingsPath()).absolutePath()));
        QFile file(SettingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(SettingsText()), SettingsText().size());
    }

    void saves_data()
    {
        QTest::addColumn<bool>("atExit");
        QTest::addColumn<qint64>("leftFree");
        QTest::newRow("exit, disk full") << true << qint64(0);
        QTest::newRow("exit, 4 KB left") << true << qint64(4096);
        QTest::newRow("quarter hour, disk full") << false << qint64(0);
        QTest::newRow("quarter hour, 4 KB left") << false << qint64(4096);
    }
    void saves()
    {
        QFETCH(bool, atExit);
        QFETCH(qint64, leftFree);
        TestEnvironment env;
        IniSettingsStore store(SettingsPath());
        // A start at 09:14 puts the next quarter hour one step of the clock away. What start-up
        // had to say is then cleared, and the change to alarm 18 gives the failing save something
        // that would show in the file.
        auto window = StartAt(env, store, QTime(9, 14, 0, 300));
        env.messages.Clear();
        env.state.alarms.Alarm(18).Message = QStringLiteral("Changed in this run");
        Fill(leftFree);

        // The system's own text for a full disk, followed by the path of the settings file; the
        // messages for both ways of saving are built on it.
        const QString reason = QStringLiteral("No space left on device (%1)").arg(SettingsPath());
        if (atExit) {
            QSignalSpy unloaded(window.get(), &frmMain::Unloaded);
            window->close();
            // The window still unloads, and once: a failed save is told but does not keep the
            // program open.
            QCOMPARE(unloaded.count(), 1);
            QCOMPARE(env.messages.Shown().size(), 1);
            QCOMPARE(env.messages.Shown().first().text, SettingsNotSavedMessage(reason));
        } else {
            env.clock.Set(QDateTime(QDate(2026, 1, 6), QTime(9, 15, 0, 300)));
            window->Tick();
            QCOMPARE(env.messages.Shown().size(), 1);
            QCOMPARE(env.messages.Shown().first().text, AlarmsNotSavedMessage(reason));
        }
        // Compared with the very text that init wrote, so a file cut short, emptied or already
        // holding the new message of alarm 18 fails here.
        QCOMPARE(ReadFile(SettingsPath()), SettingsText());
        // Nothing half-written is left beside it.
        QCOMPARE(QDir(QFileInfo(SettingsPath()).absolutePath())
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Veltrane 2.ini")});

        if (!atExit) {
            // Room again: the next quarter hour writes what the run changed.
            QFile::remove(FillerPath());
            // The failed save at 09:15 must not count the change as done, or 09:30 would have
            // nothing to write. The message count stays at 1, as a save that works says nothing.
            env.clock.Set(QDateTime(QDate(2026, 1, 6), QTime(9, 30, 0, 300)));
            window->Tick();
            QCOMPARE(env.messages.Shown().size(), 1);
            QVERIFY(ReadFile(SettingsPath()).contains("Message 18=Changed in this run\n"));
        }
    }

    void aSaveThatFailsAtTheEndIsKeptAndTakenBackAtTheNextStart_data()
    {
        QTest::addColumn<bool>("stateFolderWritable");
        QTest::addColumn<bool>("fullAgain"); // the disk is still full at the next start
        QTest::newRow("kept in the state folder") << true << false;
        QTest::newRow("kept in the runtime folder") << false << false;
        QTest::newRow("the disk still full at the next start") << true << true;
    }
    void aSaveThatFailsAtTheEndIsKeptAndTakenBackAtTheNextStart()
    {
        QFETCH(bool, stateFolderWritable);
        QFETCH(bool, fullAgain);
        QTemporaryDir elsewhere; // on a disk with room
        // Two places for a save that failed, the first preferred. They lie in a second temporary
        // folder, outside the small file system, since a copy put on the full disk would fail as
        // well.
        const QStringList rescue{elsewhere.filePath(QStringLiteral("state/Veltrane 2/Rescued settings.ini")),
                                 elsewhere.filePath(QStringLiteral("runtime/Veltrane 2/Rescued settings.ini"))};
        if (!stateFolderWritable) { // a plain file where the folder would be
            QVERIFY(QDir().mkpath(elsewhere.filePath(QStringLiteral("state"))));
            // The file takes the name of the folder "state/Veltrane 2", so that folder cannot be
            // made. This blocks the first place even for root, whom folder permissions would not
            // stop.
            QFile blocker(QFileInfo(rescue.first()).absolutePath());
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        const QString kept = rescue.at(stateFolderWritable ? 0 : 1);
        const QTime evening(17, 2, 0, 300);
        {
            // Each run has a scope of its own. The window is declared last and so is destroyed
            // first, before the store and the environment it was built on, and the next start
            // knows only what is on disk.
            TestEnvironment env;
            IniSettingsStore store(SettingsPath(), rescue);
            auto window = StartAt(env, store, evening);
            env.messages.Clear();
            env.state.alarms.Alarm(18).Message = QStringLiteral("Changed in this run");
            Fill(0);
            window->close(); // SIGTERM at log-off ends this way too
            QCOMPARE(env.messages.Shown().size(), 1);
            QCOMPARE(env.messages.Shown().first().text,
                     SettingsRescuedMessage(QStringLiteral("No space left on device (%1)").arg(SettingsPath()), kept));
            QCOMPARE(ReadFile(SettingsPath()), SettingsText());
            QVERIFY(ReadFile(kept).contains("Message 18=Changed in this run\n"));
        }
        if (!fullAgain)
            QFile::remove(FillerPath());

        // Taken back before anything is read, and said; nobody is asked.
        {
            TestEnvironment env;
            IniSettingsStore store(SettingsPath(), rescue);
            auto window = StartAt(env, store, evening);
            // This text can only come from the kept copy, for the settings file still held the old
            // one when the first run ended.
            QCOMPARE(env.state.alarms.Alarm(18).Message, QStringLiteral("Changed in this run"));
            QVERIFY(!env.messages.Shown().isEmpty());
            const MessageBoxRequest notice = env.messages.Shown().first();
            QCOMPARE(notice.buttons, MessageButtons::Ok);
            QVERIFY2(notice.text.startsWith(QStringLiteral("Notice - The settings could not be saved when Veltrane "
                                                           "last ended, and were kept in %1 (")
                                                .arg(kept)),
                     qPrintable(notice.text));
            // One comparison serves both cases: the sentence must be there when the disk is full
            // again and must be absent when it is not.
            QCOMPARE(notice.text.contains("The settings file cannot be written yet"), fullAgain);
            if (!fullAgain) {
                // The copy goes once the settings file holds its contents. If it stayed, a later
                // start could take it back again over newer settings.
                QVERIFY(!QFileInfo::exists(kept));
                QVERIFY(ReadFile(SettingsPath()).contains("Message 18=Changed in this run\n"));
                return;
            }
            // Still full: the run goes on from the copy, and its end keeps it again, with this run's changes.
            QCOMPARE(ReadFile(SettingsPath()), SettingsText());
            // A change to a second alarm shows that the new copy holds what both runs changed:
            // alarm 18 from the first, alarm 19 from this one.
            env.state.alarms.Alarm(19).Message = QStringLiteral("Changed in the next run");
            window->close();
            const QByteArray copy = ReadFile(kept);
            QVERIFY(copy.contains("Message 18=Changed in this run\n"));
            QVERIFY(copy.contains("Message 19=Changed in the next run\n"));
        }
        QFile::remove(FillerPath());
        TestEnvironment env;
        IniSettingsStore store(SettingsPath(), rescue);
        auto window = StartAt(env, store, evening);
        QCOMPARE(env.state.alarms.Alarm(18).Message, QStringLiteral("Changed in this run"));
        QCOMPARE(env.state.alarms.Alarm(19).Message, QStringLiteral("Changed in the next run"));
        QVERIFY(!QFileInfo::exists(kept));
        // Ends this run before another starts on the same settings file.
        window.reset();
        // Taken back once: the start after that says nothing of it.
        TestEnvironment later;
        IniSettingsStore again(SettingsPath(), rescue);
        auto third = StartAt(later, again, evening);
        // The name of the kept file holds the word "Rescued", so a box that gives its path would
        // be caught here.
        for (const MessageBoxRequest& box : later.messages.Shown())
            QVERIFY2(!box.text.contains("Rescued"), qPrintable(box.text));
    }

    void settingsThatCannotBeSavedAreSaidAtStartUpOnce_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("reason");
        QTest::newRow("disk full") << false << "No space left on device";
        QTest::newRow("read-only") << true << "Read-only file system";
    }
    void settingsThatCannotBeSavedAreSaidAtStartUpOnce()
    {
        QFETCH(bool, readOnly);
        QFETCH(QString, reason);
        // Both rows make the folder unwritable, one by a remount and one by the filler. The steps
        // after that are the same, and only the system's reason differs.
        const QByteArray point = QFile::encodeName(mountPoint.path());
        if (readOnly)
            QCOMPARE(::mount(nullptr, point.constData(), nullptr, MS_REMOUNT | MS_RDONLY, "size=64k,mode=0700"), 0);
        else
            Fill(0);
        TestEnvironment env;
        IniSettingsStore store(SettingsPath());
        auto window = StartAt(env, store, QTime(9, 14, 0, 300));
        // Start-up finds the trouble before a save is due. Its notice names the folder, where the
        // message of a failed save names the settings file.
        QCOMPARE(env.messages.Shown().size(), 1);
        QCOMPARE(
            env.messages.Shown().first().text,
            SettingsUnwritableNotice(QStringLiteral("%1 (%2)").arg(reason, QFileInfo(SettingsPath()).absolutePath())));
        // The quarter hour's save fails too, and is not said again.
        env.state.alarms.Alarm(18).Message = QStringLiteral("Changed in this run");
        env.clock.Set(QDateTime(QDate(2026, 1, 6), QTime(9, 15, 0, 300)));
        window->Tick();
        QCOMPARE(env.messages.Shown().size(), 1);

        // A remount without MS_RDONLY makes the file system writable again. The save at 09:30
        // needs that, and so does init, which writes there before the next test.
        if (readOnly)
            QCOMPARE(::mount(nullptr, point.constData(), nullptr, MS_REMOUNT, "size=64k,mode=0700"), 0);
        else
            QFile::remove(FillerPath());
        env.clock.Set(QDateTime(QDate(2026, 1, 6), QTime(9, 30, 0, 300)));
        window->Tick();
        QVERIFY(ReadFile(SettingsPath()).contains("Message 18=Changed in this run\n"));
        QCOMPARE(env.messages.Shown().size(), 1);
    }

    void noLogbookEntryIsLostWhileTheDiskIsFull()
    {
        TestEnvironment env;
        env.logbookFolder = mountPoint.filePath(QStringLiteral("program"));
        const QString dayFile = env.logbookFolder + QStringLiteral("/Logs/20261219.log");
        QVERIFY(QDir().mkpath(QFileInfo(dayFile).absolutePath()));
        // With 4076 bytes the file leaves 20 free in its page, so a full disk still takes the
        // first 20 bytes of an entry and then refuses the rest. That piece would be
        // "12/19/2026","05:42" without code or text: the partial line that must not stay in the
        // file.
        const QByteArray earlier = DayEndingShortOfAPage();
        QCOMPARE(earlier.size(), 4096 - 20);
        {
            QFile file(dayFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(earlier), earlier.size());
        }
        // Filled after the day file is written, so that the filler takes the other pages and
        // leaves the logbook just those 20 bytes.
        Fill(0);
        env.store.Write("General", "LogOn", "1");
        env.store.Write("General", "LogSafetyOnly", "False");
        env.clock.Set(QDateTime(QDate(2026, 12, 19), QTime(5, 42, 10)));
        auto window = env.LoadMainWindow(); // "ST": 20 bytes would fit, the rest not
        window->show();
        QApplication::setActiveWindow(window.get());
        QCOMPARE(ReadFile(dayFile), earlier);

        ClickPanel(window.get(), "Alarm");
        QTest::mouseClick(Control(window.get(), "cmdNew"), Qt::LeftButton);
        auto* message = Control<QLineEdit>(window.get(), "txtMessage");
        // With the text selected, typing replaces what the field holds instead of adding to it.
        message->selectAll();
        QTest::keyClicks(message, "Unit 7 check");
        Click(window.get(), "optTimer");
        // Twenty minutes from 05:42 give the 06:02 that the log panel shows at the end.
        Control<TimeField>(window.get(), "edtExpire")->SetValue("00:20");
        QTest::mouseClick(Control(window.get(), "cmdSet"), Qt::LeftButton);
        QTest::mouseClick(Control(window.get(), "cmdNote"), Qt::LeftButton);
        auto* note = window->findChild<QWidget*>("frmNote");
        QVERIFY(note);
        QApplication::setActiveWindow(note);
        QTest::keyClicks(Control(note, "txtNote"), "went north");
        QTest::mouseClick(Control(note, "cmdOK"), Qt::LeftButton);

        QCOMPARE(ReadFile(dayFile), earlier);
        QVERIFY(note->isVisible()); // the typed note is not thrown away
        const QLabel* status = Control(window.get(), "stsBar")->findChild<QLabel*>("Status");
        // The three are ST from the start, SA from cmdSet and NT from the note. They have to be
        // held in the order they were made, which is checked once they are on disk.
        QVERIFY2(status->text().startsWith("Logbook: 3 entries waiting - disk full, "), qPrintable(status->text()));
        QVERIFY(status->toolTip().contains("28 - No space left on device"));
        QCOMPARE(env.messages.Shown().size(), 1); // one notice, not a box for each entry
        QVERIFY(env.messages.Shown().first().text.startsWith("Error writing to the logbook\r\r28 - No space left on "
                                                             "device\r" +
                                                             dayFile));
        // The box came with the first failure, so it names the start entry and not the two that
        // joined the queue later.
        QVERIFY(env.messages.Shown().first().text.contains("The entry \"ST\" of 05:42 (Start program)"));

        // Space again: the next minute writes every entry, whole and in order.
        QFile::remove(FillerPath());
        // From 05:42:10 this is a step of 50300 ms. It is worked out from the clock's present
        // time, so it ends at 05:43:00.300 even if the clock has moved since it was set.
        env.clock.AdvanceMs(env.clock.Now().msecsTo(QDateTime(QDate(2026, 12, 19), QTime(5, 43, 0, 300))));
        window->Tick();
        const QByteArray day = ReadFile(dayFile);
        QVERIFY(day.startsWith(earlier));
        // Entries end in CR LF. Splitting at LF therefore leaves an empty last piece, which is
        // taken off, and a CR at the end of each of the others.
        QList<QByteArray> added = day.mid(earlier.size()).split('\n');
        QCOMPARE(added.takeLast(), QByteArray()); // the last line is ended too
        QCOMPARE(added.size(), 3);
        QStringList codes;
        for (const QByteArray& line : std::as_const(added)) {
            QVERIFY(line.endsWith('\r'));
            const std::optional<LogEntry> entry = ParseLogLine(line);
            // The waiting entries keep 05:42, the time they were made, though they reach the disk
            // at 05:43.
            QVERIFY2(entry && entry->date == "12/19/2026" && entry->time == "05:42", line.constData());
            codes << entry->code + QLatin1Char(' ') + entry->text2;
        }
        QCOMPARE(codes, (QStringList{"ST ", "SA Unit 7 check", "NT went north"}));
        // The whole day is parsed again, the earlier entries included, to show that no piece of a
        // failed write is left where old and new lines meet.
        for (const QByteArray& line : day.split('\n'))
            QVERIFY2(line.isEmpty() || ParseLogLine(line), line.constData());
        // Looked up by name again and not through the note pointer, which may no longer be valid
        // once the window has closed.
        QTRY_VERIFY(!window->findChild<QWidget*>("frmNote"));
        QVERIFY2(status->text().startsWith("1 alarms, 1 set, Logging On"), qPrintable(status->text()));
        ClickPanel(window.get(), "Log");
        QVERIFY(Control<QPlainTextEdit>(window.get(), "txtLog")
                    ->toPlainText()
                    .endsWith("05:42--Start program\n05:42--Alarm set for Unit 7 check, expires at 06:02\n"
                              "05:42--Unit 7 check: went north (05:42)\n"));
        QCOMPARE(env.messages.Shown().size(), 1);
    }
};

// Stands in place of QTEST_MAIN because the namespace has to exist before QApplication, which may
// start threads. Making the mounts private keeps the tmpfs from spreading to the system's own
// namespace, as it would under a shared root. If either step fails, the reason goes into
// NoPrivateMounts and initTestCase turns it into a skip.
int main(int argc, char** argv)
{
    // Before any thread starts: a mount namespace of our own, whose mounts nobody else sees.
    if (::unshare(CLONE_NEWNS) != 0)
        NoPrivateMounts = QStringLiteral("no mount namespace of its own (%1): run as root to test a full disk")
                              .arg(QString::fromLocal8Bit(std::strerror(errno)));
    else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        NoPrivateMounts = QStringLiteral("the mounts could not be made private (%1)")
                              .arg(QString::fromLocal8Bit(std::strerror(errno)));
    QApplication app(argc, argv);
    TestFullDisk test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_fulldisk.moc"
