/*
 * Tests reading, writing, appending and folder making against a real file system, with attention
 * to permissions, owners and files that are not regular ones. The functions report trouble as an
 * optional FileFailure: no value means success, otherwise it carries the errno number and a text
 * for the user. The tests share one temporary folder, which init empties before each of them while
 * also setting a known umask; cleanup puts the old umask back. Small helpers look at the results
 * by other means than the functions under test.
 */
#include "platform/files/Files.h"
#include "support/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The marker keeps a file that cannot be opened distinct from an empty one, so a comparison with
// an empty result cannot pass by mistake.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A failed QVERIFY here marks the test as failed but returns only from this helper; the calling
// test runs on.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// lstat does not follow a link, so the mode is that of the name itself. The mask drops the file
// type and keeps the permission bits, so the value for a failed call can never equal a real mode.
mode_t Mode(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

// A file of each kind that is no regular file, made at path.
void MakeOddFile(const QString& kind, const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == QLatin1String("named pipe")) {
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else if (kind == QLatin1String("socket")) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Strictly smaller, because the path needs a terminating zero; the zeroed struct supplies
        // it after the copy.
        QVERIFY(size_t(name.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        // Binding is what creates the socket in the file system. It stays there after the
        // descriptor is closed, so the tests meet a socket that nobody listens on.
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    } else if (kind == QLatin1String("link to a device")) {
        // /dev/zero never ends, so code that followed the link and read to the end would not
        // return.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    }
}

// Pairs a kind with the errno expected for it. The link is left out for writing, where a link at
// the name is replaced instead of refused.
void AddOddFileRows(bool withLink = true)
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("number");
    QTest::newRow("folder") << "folder" << EISDIR;
    QTest::newRow("named pipe") << "named pipe" << ENXIO;
    QTest::newRow("socket") << "socket" << ENXIO;
    if (withLink)
        QTest::newRow("link to a device") << "link to a device" << ENXIO;
}

// Asks the user database and not HOME, which the tests of the base folders change.
QString UserHomeFromDatabase() { return QFile::decodeName(::getpwuid(::getuid())->pw_dir); }

} // namespace

class TestFiles : public QObject {
    Q_OBJECT
    QTemporaryDir folder;
    QString Path(const char* name) const { return folder.filePath(QLatin1String(name)); }
    mode_t umask_ = 0;

private slots:
    // Runs before each test. Hidden and System are needed in the listing because leftovers may be
    // dot files, pipes, sockets or dangling links, which it would otherwise leave out.
    void init()
    {
        umask_ = ::umask(022); // the usual one, which would let others read
        for (const QString& name :
             QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            const QString path = folder.filePath(name);
            // isDir follows links, so a link to a folder counts as one. It must be removed as a
            // link, not have its target emptied.
            if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
                QDir(path).removeRecursively();
            else
                QFile::remove(path);
        }
    }
    void cleanup() { ::umask(umask_); }

    void aNewFileIsTheUsersAloneAnOldOneKeepsItsMode()
    {
        QCOMPARE(WriteWholeFile(Path("new"), "one"), std::nullopt);
        QCOMPARE(ReadFile(Path("new")), QByteArray("one"));
        // Under umask 022 a file made in the ordinary way would get 0644, so 0600 shows that the
        // function itself asks for the narrower mode.
        QCOMPARE(Mode(Path("new")), mode_t(0600));

        WriteFile(Path("old"), "before");
        // Set explicitly so that the starting mode does not depend on the umask. The rewrite has
        // to keep 0644 and not narrow it to the 0600 of a new file.
        QCOMPARE(::chmod(QFile::encodeName(Path("old")).constData(), 0644), 0);
        QCOMPARE(WriteWholeFile(Path("old"), "after"), std::nullopt);
        QCOMPARE(ReadFile(Path("old")), QByteArray("after"));
        QCOMPARE(Mode(Path("old")), mode_t(0644));
        // Nothing of the write is left beside the file.
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2);
    }

    // Root may write to anyone's file, so the system would not object here. The refusal has to
    // come from WriteWholeFile comparing the owner, and both contents and owner must be unchanged
    // afterwards.
    void anotherUsersFileIsNotReplaced()
    {
        if (::geteuid() != 0)
            QSKIP("only root can give a file to another user");
        WriteFile(Path("theirs"), "their record");
        QCOMPARE(::chown(QFile::encodeName(Path("theirs")).constData(), 65534, 65534), 0);
        const std::optional<FileFailure> failure = WriteWholeFile(Path("theirs"), "ours");
        QVERIFY(failure);
        QCOMPARE(failure->Text(), QStringLiteral("1 - Operation not permitted: it belongs to the user nobody"));
        QCOMPARE(ReadFile(Path("theirs")), QByteArray("their record"));
        QCOMPARE(QFileInfo(Path("theirs")).ownerId(), 65534u);
    }

    void aLinkAtTheNameIsReplacedOrItsTargetWritten_data()
    {
        QTest::addColumn<bool>("writeTarget");
        QTest::newRow("the program's own file") << false;
        QTest::newRow("settings kept elsewhere") << true;
    }
    // With Replace the link itself gives way to a regular file and the target keeps its contents;
    // with WriteTarget the link stays and the new text arrives behind it. The target's mode of
    // 0640 is neither the default nor the private one, so it shows in both cases that the mode was
    // left alone.
    void aLinkAtTheNameIsReplacedOrItsTargetWritten()
    {
        QFETCH(bool, writeTarget);
        WriteFile(Path("target"), "someone else's");
        QCOMPARE(::chmod(QFile::encodeName(Path("target")).constData(), 0640), 0);
        QVERIFY(QFile::link(Path("target"), Path("name")));
        QCOMPARE(WriteWholeFile(Path("name"), "new", writeTarget ? LinkAtName::WriteTarget : LinkAtName::Replace),
                 std::nullopt);
        QCOMPARE(QFileInfo(Path("name")).isSymLink(), writeTarget);
        QCOMPARE(ReadFile(Path("name")), QByteArray("new"));
        QCOMPARE(ReadFile(Path("target")), writeTarget ? QByteArray("new") : QByteArray("someone else's"));
        QCOMPARE(Mode(Path("target")), mode_t(0640));
    }

    // (A link at the name is replaced, whatever it points to.)
    void aFileOfAnotherKindIsNeitherWrittenNorWaitedOn_data() { AddOddFileRows(false); }
    // Opening a pipe for writing normally blocks until someone reads it, so a function that did
    // not guard against this would hang the test rather than fail it.
    void aFileOfAnotherKindIsNeitherWrittenNorWaitedOn()
    {
        QFETCH(QString, kind);
        QFETCH(int, number);
        MakeOddFile(kind, Path("odd"));
        const std::optional<FileFailure> failure = WriteWholeFile(Path("odd"), "text");
        QVERIFY(failure);
        QCOMPARE(failure->number, number);
        QCOMPARE(failure->path, Path("odd"));
        QVERIFY(QFileInfo::exists(Path("odd")));
        // System makes the listing include pipes and sockets. Finding exactly one entry proves
        // that no temporary file of the refused write was left behind.
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
                 QStringList{QStringLiteral("odd")});
    }

    void aFileOfAnotherKindIsNotOpened_data() { AddOddFileRows(); }
    // Tries the three ways of opening on the same odd file; none may open it or wait on it.
    void aFileOfAnotherKindIsNotOpened()
    {
        QFETCH(QString, kind);
        QFETCH(int, number);
        MakeOddFile(kind, Path("odd"));
        QFile file;
        std::optional<FileFailure> failure = OpenForReading(file, Path("odd"));
        QVERIFY(failure);
        QCOMPARE(failure->number, number);
        QVERIFY(!file.isOpen());
        // The filling shows that a failed read does not touch the caller's buffer, not even to
        // empty it.
        QByteArray contents("untouched");
        failure = ReadWholeFile(Path("odd"), 1024, contents);
        QVERIFY(failure);
        QCOMPARE(failure->number, number);
        QCOMPARE(contents, QByteArray("untouched"));
        std::optional<FileFailure> appending;
        // The result is a descriptor, with -1 for failure. The row's number is not compared, as it
        // applies to reading; a link gives ELOOP when appending, as a later test shows.
        QCOMPARE(OpenForAppending(Path("odd"), appending), -1);
        QVERIFY(appending);
    }

    void theMessageNamesTheFileAndTheReason()
    {
        MakeOddFile(QStringLiteral("named pipe"), Path("odd"));
        QFile file;
        const std::optional<FileFailure> failure = OpenForReading(file, Path("odd"));
        QVERIFY(failure);
        // The parts are the heading, an empty line, the number with the system's text and the kind
        // of file found, then the path on its own line. Lines are separated by CR alone.
        QCOMPARE(failure->Message(QStringLiteral("Error opening logbook odd")),
                 QStringLiteral("Error opening logbook odd\r\r6 - No such device or address: it is a named pipe, not "
                                "a file\r") +
                     Path("odd"));
        // A failure made from an errno alone has no kind of file to add, so the text ends after
        // the system's own words.
        QCOMPARE(FileFailure::FromErrno(ENOSPC).Text(), QStringLiteral("28 - No space left on device"));
    }

    void aFileLargerThanTheLimitIsRefused()
    {
        WriteFile(Path("big"), QByteArray(5000, 'x'));
        QByteArray contents;
        // The limit is inclusive: 5000 bytes pass with a limit of 5000 and are refused with 4999.
        QCOMPARE(ReadWholeFile(Path("big"), 5000, contents), std::nullopt);
        QCOMPARE(contents.size(), 5000);
        const std::optional<FileFailure> failure = ReadWholeFile(Path("big"), 4999, contents);
        QVERIFY(failure);
        QCOMPARE(failure->number, EFBIG);
        // A starting value that is not expected as an owner, so the comparison shows that the
        // function filled it in. The argument is optional, as the calls above leave it out.
        uint owner = 12345;
        QCOMPARE(ReadWholeFile(Path("big"), 5000, contents, &owner), std::nullopt);
        QCOMPARE(owner, uint(::geteuid()));
    }

    void appendingMakesAPrivateFileAndRefusesALink()
    {
        std::optional<FileFailure> failure;
        const int fd = OpenForAppending(Path("day"), failure);
        QVERIFY(fd >= 0);
        QCOMPARE(failure, std::nullopt);
        ::close(fd);
        QCOMPARE(Mode(Path("day")), mode_t(0600));
        // The link points to the very file that was just opened without trouble, so the refusal
        // can only be due to the link.
        QVERIFY(QFile::link(Path("day"), Path("link")));
        QCOMPARE(OpenForAppending(Path("link"), failure), -1);
        QCOMPARE(failure->number, ELOOP);
    }

    void newFoldersAreTheUsersAlone()
    {
        QVERIFY(QDir().mkpath(Path("shared")));
        QCOMPARE(::chmod(QFile::encodeName(Path("shared")).constData(), 0755), 0);
        // Two levels are missing and both must become 0700, while the folder that was there keeps
        // its 0755. Asking again for a folder that exists counts as success.
        QCOMPARE(MakePrivateFolder(Path("shared/one/two")), std::nullopt);
        QCOMPARE(Mode(Path("shared")), mode_t(0755));
        QCOMPARE(Mode(Path("shared/one")), mode_t(0700));
        QCOMPARE(Mode(Path("shared/one/two")), mode_t(0700));
        QCOMPARE(MakePrivateFolder(Path("shared/one/two")), std::nullopt); // already there

        // A regular file in the middle of the path cannot hold a folder, which gives ENOTDIR.
        WriteFile(Path("plain"), "");
        const std::optional<FileFailure> failure = MakePrivateFolder(Path("plain/sub"));
        QVERIFY(failure);
        QCOMPARE(failure->number, ENOTDIR);
    }

    // XDG variables count only when they hold an absolute path; otherwise the default below the
    // home folder is used. HOME is treated likewise, with the user database as its fallback. A
    // null QByteArray stands for an unset variable.
    void baseFoldersFollowTheXdgRules_data()
    {
        QTest::addColumn<QByteArray>("home");
        QTest::addColumn<QByteArray>("configHome");
        QTest::addColumn<QString>("expected");
        QTest::newRow("set") << QByteArray("/home/ann") << QByteArray("/srv/conf") << "/srv/conf";
        QTest::newRow("unset") << QByteArray("/home/ann") << QByteArray() << "/home/ann/.config";
        QTest::newRow("relative is ignored") << QByteArray("/home/ann") << QByteArray("conf") << "/home/ann/.config";
        QTest::newRow("no HOME: the user database's")
            << QByteArray() << QByteArray() << QDir(UserHomeFromDatabase()).filePath(".config");
        QTest::newRow("relative HOME is ignored")
            << QByteArray("ann") << QByteArray() << QDir(UserHomeFromDatabase()).filePath(".config");
    }
    void baseFoldersFollowTheXdgRules()
    {
        QFETCH(QByteArray, home);
        QFETCH(QByteArray, configHome);
        QFETCH(QString, expected);
        // The lambda limits both settings to the one call, so they have ended by the time the
        // result is compared.
        const QString base = [&] {
            const ScopedEnvironment homeSet("HOME", home);
            const ScopedEnvironment configSet("XDG_CONFIG_HOME", configHome);
            return XdgBaseFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
        }();
        QCOMPARE(base, expected);
    }
};

QTEST_GUILESS_MAIN(TestFiles)
#include "test_files.moc"
