/*
 * Starts several LocalSingleInstance objects on the same or different settings files and checks
 * which one becomes the first copy and what the later ones are told. All of them live in the test
 * process, except where a forked child plays another user. FirstCopy runs its instance in a thread
 * of its own, because Claim() in the test thread waits for an answer that thread has to give. The
 * signal that raises the window comes back queued, so a test must process events before it reads
 * the count. The settings folder is shared by all tests, which therefore end their copies and undo
 * their changes of mode.
 */
#include "platform/system/LocalSingleInstance.h"
#include "support/ChildProcesses.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>

namespace {

using Outcome = InstanceClaim::Outcome;

constexpr uid_t OtherUser = 65534; // nobody

sockaddr_un SocketAddress(const QString& path)
{
    // The address starts zeroed. A path that does not fit together with its closing zero is left
    // out, and the address then names no file.
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (size_t(name.size()) < sizeof address.sun_path)
        qstrcpy(address.sun_path, name.constData());
    return address;
}

// Gives 0 when there is no such file, which differs from the modes the tests expect.
unsigned Mode(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// What a copy that was killed leaves behind: a socket file no one listens at.
bool LeaveDeadSocket(const QString& path)
{
    // Closing a bound Unix socket does not remove its file, and listen() is never called, so a
    // later connect is refused. The check for the file also catches a path too long for the
    // address, where bind makes no file.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = SocketAddress(path);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound && QFile::exists(path);
}

// Runs job in a child process as another user; its exit status, or -1.
// The child makes system calls only: the parent has threads.
int AsOtherUser(const std::function<int()>& job)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first: once the user id is given up, the process has no right left to
        // change its group. Exit status 90 tells this failure from the results of the job.
        if (::setresgid(OtherUser, OtherUser, OtherUser) != 0 || ::setresuid(OtherUser, OtherUser, OtherUser) != 0)
            ::_exit(90);
        ::_exit(job());
    }
    int status = 0;
    // A child ended by a signal has no exit status and also counts as -1.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// A byte read within five seconds, -1 at the end of the stream or none.
int ReadByte(int fd)
{
    // poll also reports a connection closed by the other side. The read then returns 0 bytes, so
    // the end of the stream gives -1 without the full wait.
    pollfd wait = {fd, POLLIN, 0};
    char c = 0;
    if (::poll(&wait, 1, 5000) != 1 || ::read(fd, &c, 1) != 1)
        return -1;
    return c;
}

// The first copy, answering from a thread of its own as a running program
// answers from its event loop; Stop makes it as deaf as a stopped process.
class FirstCopy {
public:
    // The claim is made in the test thread, so its outcome is there once the object is built. Only
    // then does the instance move to its thread, where it answers later copies. The signal is
    // emitted there while receiver_ belongs to the test thread, so Qt queues the call, and raises
    // is touched by the test thread alone.
    explicit FirstCopy(const QString& settings) : instance_(new LocalSingleInstance(settings))
    {
        claim = instance_->Claim();
        QObject::connect(instance_, &SingleInstance::activationRequested, &receiver_, [this] { ++raises; });
        instance_->moveToThread(&thread_);
        thread_.start();
    }
    // Resume() has to come first: a stopped thread would never get to the deletion, and the
    // blocking call would wait for good. The instance is deleted in the thread it belongs to,
    // while that thread's event loop still runs; only then is the loop ended.
    ~FirstCopy()
    {
        Resume();
        QMetaObject::invokeMethod(
            instance_, [this] { delete instance_; }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    // The semaphore starts at zero, so the queued call blocks the instance's event loop until
    // Resume(). The kernel still lets others connect to the listening socket, but nobody answers
    // them.
    void Stop()
    {
        QMetaObject::invokeMethod(instance_, [this] { resume_.acquire(); });
        stopped_ = true;
    }
    // Releases once for each Stop(). Without a Stop() before it, or when called again by the
    // destructor, it does nothing.
    void Resume()
    {
        if (std::exchange(stopped_, false))
            resume_.release();
    }
    const LocalSingleInstance& Instance() const { return *instance_; }

    InstanceClaim claim;
    // Grows only while the test thread processes events, so it is read after processEvents() or
    // through a QTRY macro.
    int raises = 0;

private:
    QThread thread_;
    // Stays in the test thread, which is what makes the signal arrive there.
    QObject receiver_;
    // Deleted by the destructor in the other thread, and for that reason not held by value.
    LocalSingleInstance* instance_;
    QSemaphore resume_;
    bool stopped_ = false;
};

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(runtime_.isValid() && folders_.isValid());
        QVERIFY(QDir(folders_.path()).mkpath("config/Veltrane 2"));
        // Gives the settings folder a second path, for the rows that reach it through a link.
        QVERIFY(QFile::link(Path("config"), Path("linked-config")));
    }
    // Set anew before every test and row, since some rows unset the variable or point it
    // elsewhere.
    void init() { qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path())); }
    // Takes back what OpenToOthers() changed, even when a test returned early from a failed check.
    void cleanup() { ::chmod(QFile::encodeName(folders_.path()).constData(), 0700); }

    // Every copy meets in the settings folder, whatever its runtime folder is.
    void aSecondCopyBringsTheFirstForwardAndGivesWay_data()
    {
        QTest::addColumn<QString>("runtime"); // the second copy's
        QTest::newRow("the same runtime folder") << "same";
        QTest::newRow("no runtime folder") << "unset";
        QTest::newRow("a read-only runtime folder") << "read-only";
        QTest::newRow("a runtime folder that does not exist") << "missing";
    }
    void aSecondCopyBringsTheFirstForwardAndGivesWay()
    {
        QFETCH(QString, runtime);
        // Started with the runtime folder from init(). The variable is changed only afterwards, so
        // only the second copy sees the difference.
        FirstCopy first(Settings());
        QCOMPARE(first.claim.outcome, Outcome::First);
        QCOMPARE(first.claim.unguarded, QString());
        const QString folder = Path("config/Veltrane 2/.instance");
        QVERIFY(first.Instance().LockPath().startsWith(folder + '/'));
        QVERIFY(first.Instance().ServerName().startsWith(folder + '/'));
        QCOMPARE(Mode(folder), 0700u);

        // Declared outside the branch so that the folder still exists when the second copy makes
        // its claim.
        QTemporaryDir readOnly;
        if (runtime == "unset")
            qunsetenv("XDG_RUNTIME_DIR");
        else if (runtime == "read-only") {
            QVERIFY(QFile::setPermissions(readOnly.path(), QFile::ReadOwner | QFile::ExeOwner));
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(readOnly.path()));
        } else if (runtime == "missing")
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Path("no-such-folder")));
        LocalSingleInstance second(Settings());
        const InstanceClaim claim = second.Claim();
        QCOMPARE(claim.outcome, Outcome::Raised);
        // Both copies run in this process, so the first copy's pid is the test's own.
        QCOMPARE(claim.firstPid, QCoreApplication::applicationPid());
        QTRY_COMPARE(first.raises, 1);
    }

    void aFirstCopyThatDoesNotAnswerIsNamedAndNothingElseHappens()
    {
        FirstCopy first(Settings());
        first.Stop();
        LocalSingleInstance second(Settings());
        const InstanceClaim claim = second.Claim();
        QCOMPARE(claim.outcome, Outcome::NotResponding);
        QCOMPARE(claim.firstPid, QCoreApplication::applicationPid());
        QVERIFY(NotRespondingMessage(claim.firstPid)
                    .startsWith(QStringLiteral("Veltrane is already running (process %1) on these settings, but it "
                                               "is not responding.")
                                    .arg(claim.firstPid)));
        // The lock stays the first copy's: a third start finds it running again once it answers.
        first.Resume();
        // Only the event loop was blocked, so the first copy kept its lock all along and can
        // answer again.
        LocalSingleInstance third(Settings());
        QCOMPARE(third.Claim().outcome, Outcome::Raised);
    }

    void manyKnocksRaiseTheWindowAboutOnceASecond()
    {
        FirstCopy first(Settings());
        QElapsedTimer knocking;
        knocking.start();
        for (int knock = 0; knock < 40; ++knock) {
            LocalSingleInstance later(Settings());
            QCOMPARE(later.Claim().outcome, Outcome::Raised); // every knock is answered
        }
        // Whole intervals only. If the interval were 1000 ms and the knocking took 2500 ms, this
        // is 2, so at most 3 raises are allowed: one at once and one for each interval.
        const qint64 intervals = knocking.elapsed() / LocalSingleInstance::RaiseIntervalMs;
        // Delivers the raises queued so far; without it the count would still be 0 and the limit
        // below would prove nothing.
        QCoreApplication::processEvents();
        QVERIFY2(first.raises <= 1 + intervals, qPrintable(QString::number(first.raises)));
        // The knocks after the first are answered once, at the end of the interval.
        QTRY_VERIFY(first.raises >= 2);
        // One more than before, for the raise put off to the end of the interval: 4 in the same
        // example.
        QVERIFY2(first.raises <= 2 + intervals, qPrintable(QString::number(first.raises)));
    }

    void copiesWithSettingsOfTheirOwnRunSideBySide()
    {
        FirstCopy first(Settings());
        // This folder is not made by initTestCase(), and the claim still succeeds.
        LocalSingleInstance other(Path("other-config/Veltrane 2/Veltrane 2.ini"));
        QVERIFY(other.LockPath() != first.Instance().LockPath());
        QCOMPARE(other.Claim().outcome, Outcome::First);
    }

    // The settings file alone names the copy: one started from another program
    // folder, with a logbook of its own, is the same copy.
    void theSameSettingsByAnotherPathAreTheSameCopy_data()
    {
        QTest::addColumn<QString>("firstSettings");
        QTest::addColumn<QString>("settings");
        QTest::newRow("the same path") << "config/Veltrane 2/Veltrane 2.ini"
                                       << "config/Veltrane 2/Veltrane 2.ini";
        QTest::newRow("through a symbolic link") << "config/Veltrane 2/Veltrane 2.ini"
                                                 << "linked-config/Veltrane 2/Veltrane 2.ini";
        QTest::newRow("with dots in the path") << "config/Veltrane 2/Veltrane 2.ini"
                                               << "config/../config/./Veltrane 2/Veltrane 2.ini";
        // config/New does not exist when the first copy starts, so the link has to be resolved in
        // the part of the path that does exist.
        QTest::newRow("a folder not made yet, through a link") << "config/New/Veltrane 2.ini"
                                                               << "linked-config/New/Veltrane 2.ini";
    }
    void theSameSettingsByAnotherPathAreTheSameCopy()
    {
        QFETCH(QString, firstSettings);
        QFETCH(QString, settings);
        FirstCopy first(Path(firstSettings));
        LocalSingleInstance other(Path(settings));
        // Compared before the claim: both paths must already lead to one lock file.
        QCOMPARE(other.LockPath(), first.Instance().LockPath());
        QCOMPARE(other.Claim().outcome, Outcome::Raised);
    }

    void theSocketAndLockOfACopyThatDiedAreTakenOver()
    {
        const QString folder = Path("config/Veltrane 2/.instance");
        QVERIFY(QDir().mkpath(folder));
        // Makes no claim. It only tells where the socket and the lock file belong.
        LocalSingleInstance probe(Settings());
        QVERIFY(LeaveDeadSocket(probe.ServerName()));
        QFile lock(probe.LockPath());
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write("999999\n"); // the pid of a copy that is gone; its lock went with it
        lock.close();

        FirstCopy restarted(Settings());
        // What counts is whether the lock is held, not that the file exists or which pid it names.
        // Nobody holds it here, so the restarted copy is the first.
        QCOMPARE(restarted.claim.outcome, Outcome::First);
        QVERIFY(lock.open(QIODevice::ReadOnly));
        // The old pid has been replaced by that of the new holder, which later copies report as
        // firstPid.
        QCOMPARE(lock.readAll().trimmed().toLongLong(), QCoreApplication::applicationPid());
        LocalSingleInstance second(Settings());
        QCOMPARE(second.Claim().outcome, Outcome::Raised);
        QTRY_COMPARE(restarted.raises, 1);
    }

    void theNextStartAfterTheEndIsTheFirstAgain()
    {
        QString name;
        {
            // The inner block ends this copy: its destructor removes the socket file and lets go
            // of the lock.
            LocalSingleInstance ended(Settings());
            QCOMPARE(ended.Claim().outcome, Outcome::First);
            name = ended.ServerName();
        }
        QVERIFY(!QFile::exists(name));
        LocalSingleInstance next(Settings());
        QCOMPARE(next.Claim().outcome, Outcome::First);
    }

    void aFolderOpenToOthersIsMadePrivate()
    {
        const QString folder = Path("config/Veltrane 2/.instance");
        QVERIFY(QDir().mkpath(folder));
        // In Qt's flags each hex digit is one class (owner, user, group, others), so 0x7777 gives
        // everyone full access, which is mode 0777.
        QVERIFY(QFile::setPermissions(folder, QFile::Permissions(0x7777)));
        LocalSingleInstance first(Settings());
        QCOMPARE(first.Claim().outcome, Outcome::First);
        QCOMPARE(Mode(folder), 0700u);
    }

    void anotherUsersKnockIsNotAnswered()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to knock as another user");
        FirstCopy first(Settings());
        // A folder someone opened up: the kernel's word on the peer is all that is left.
        const QString folder = Path("config/Veltrane 2/.instance");
        OpenToOthers(folders_.path());
        // 0711 lets others pass through the folder without listing it. The socket itself needs
        // write permission for a connect, hence 0777 on the next line.
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0711) == 0);
        QVERIFY(::chmod(QFile::encodeName(first.Instance().ServerName()).constData(), 0777) == 0);
        // Worked out before the fork, since the child may only make system calls.
        const sockaddr_un address = SocketAddress(first.Instance().ServerName());
        const int answer = AsOtherUser([&address] {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
                return 2;
            // 0 means that no byte came, whether the connection was closed or stayed silent for
            // five seconds. 1 means an answer and 2 that no connection was made, so a blocked path
            // cannot pass for a refusal.
            return ReadByte(fd) == -1 ? 0 : 1;
        });
        QCOMPARE(answer, 0); // connected, and dropped without an answer
        // A raise would still be waiting in the queue, so it is delivered before the count is
        // taken to be 0.
        QCoreApplication::processEvents();
        QCOMPARE(first.raises, 0);
    }

    void anotherUsersListenerIsNotBelieved()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to listen as another user");
        LocalSingleInstance second(Settings());
        const QString folder = Path("config/Veltrane 2/.instance");
        // No copy has made a claim in this test, so the folder may not be there yet.
        QVERIFY(QDir().mkpath(folder));
        // The lock held, as by a first copy; the socket another user's, answering every knock.
        const int lock = ::open(QFile::encodeName(second.LockPath()).constData(), O_RDWR | O_CREAT, 0600);
        // A flock belongs to the opened file, not to the process, so the claim below finds the
        // lock taken although the same process holds it.
        QVERIFY(lock >= 0 && ::flock(lock, LOCK_EX) == 0);
        OpenToOthers(folders_.path());
        // Lets the other user remove a socket file left here and bind one of its own under the
        // same name.
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0777) == 0);
        const sockaddr_un address = SocketAddress(second.ServerName());
        int ready[2];
        // The child writes to this pipe once it is listening, so the claim cannot come too early.
        QVERIFY(::pipe(ready) == 0);
        const pid_t test = ::getpid();
        const pid_t impostor = ::fork();
        if (impostor == 0) {
            if (::setresgid(OtherUser, OtherUser, OtherUser) != 0 || ::setresuid(OtherUser, OtherUser, OtherUser) != 0)
                ::_exit(90);
            EndWhenTestEnds(test);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            ::unlink(address.sun_path);
            if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0)
                ::_exit(91);
            ::write(ready[1], "y", 1);
            // Serves one connection and sends a byte without being asked. The read that follows
            // keeps the connection open until the other side closes it or five seconds pass.
            const int peer = ::accept(fd, nullptr, nullptr);
            ::write(peer, "R", 1);
            ReadByte(peer);
            ::_exit(0);
        }
        QVERIFY(impostor > 0);
        // The parent keeps its own writing end open, so a child that failed shows up as a timeout
        // of five seconds, not as the end of the stream.
        QCOMPARE(ReadByte(ready[0]), int('y'));
        const InstanceClaim claim = second.Claim();
        // The lock is held, so this copy cannot be the first; and the answer came from another
        // user's process, so it does not count as one from the first copy.
        QCOMPARE(claim.outcome, Outcome::NotResponding);
        ::kill(impostor, SIGKILL);
        ::waitpid(impostor, nullptr, 0);
        ::close(ready[0]);
        ::close(ready[1]);
        ::close(lock);
        // The child was killed and its socket file stayed behind. The file and the open mode of
        // the folder must not reach the next test.
        QVERIFY(QFile::remove(second.ServerName()));
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0700) == 0);
    }

private:
    // Lets another user through a folder, until the test ends.
    static void OpenToOthers(const QString& folder)
    {
        // Passing through is all that is needed, as the temporary folder is made for its owner
        // alone. cleanup() sets that mode again.
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0711) == 0);
    }

    QString Path(const QString& relative) const { return QDir(folders_.path()).filePath(relative); }
    // The settings file itself is never created. Its path alone decides where the lock and the
    // socket go.
    QString Settings() const { return Path("config/Veltrane 2/Veltrane 2.ini"); }

    // Serves only as the value of XDG_RUNTIME_DIR; the copies are expected to meet beside the
    // settings instead.
    QTemporaryDir runtime_;
    QTemporaryDir folders_;
};

// The QCoreApplication made here lets the test thread receive the queued signals, with no need for
// a display.
QTEST_GUILESS_MAIN(TestSingleInstance)
#include "test_singleinstance.moc"
