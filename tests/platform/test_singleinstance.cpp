#include "platform/LocalSingleInstance.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// What a copy that was killed leaves behind: a socket file no one listens at.
bool LeaveDeadSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (fd < 0 || size_t(name.size()) >= sizeof address.sun_path)
        return false;
    qstrcpy(address.sun_path, name.constData());
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound && QFile::exists(path);
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(runtime_.isValid() && folders_.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
        QVERIFY(QDir(folders_.path()).mkpath("config/Veltrane 2"));
        QVERIFY(QDir(folders_.path()).mkpath("program/Logs"));
        QVERIFY(QFile::link(Path("config"), Path("linked-config")));
        QVERIFY(QFile::link(Path("program"), Path("linked-program")));
    }

    void aSecondCopyKnocksAndGivesWay()
    {
        LocalSingleInstance first(Settings(), Logs());
        QSignalSpy knocks(&first, &SingleInstance::activationRequested);
        QVERIFY(first.Claim());
        QVERIFY(first.ServerName().startsWith(runtime_.path() + '/'));
        QVERIFY(QFile::exists(first.ServerName()));

        LocalSingleInstance second(Settings(), Logs());
        QVERIFY(!second.Claim());
        QVERIFY(knocks.wait(2000));
        QCOMPARE(knocks.count(), 1);

        LocalSingleInstance third(Settings(), Logs());
        QVERIFY(!third.Claim());
        QTRY_COMPARE(knocks.count(), 2);
    }

    void copiesWithFilesOfTheirOwnRunSideBySide_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("logs");
        QTest::newRow("another settings file") << "other-config/Veltrane 2/Veltrane 2.ini"
                                               << "program/Logs";
        QTest::newRow("another Logs folder") << "config/Veltrane 2/Veltrane 2.ini"
                                             << "other-program/Logs";
    }
    void copiesWithFilesOfTheirOwnRunSideBySide()
    {
        QFETCH(QString, settings);
        QFETCH(QString, logs);
        LocalSingleInstance first(Settings(), Logs());
        QVERIFY(first.Claim());
        LocalSingleInstance other(Path(settings), Path(logs));
        QVERIFY(other.ServerName() != first.ServerName());
        QVERIFY(other.Claim());
    }

    void theSameFilesByAnotherPathAreTheSameCopy_data()
    {
        QTest::addColumn<QString>("firstLogs");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("logs");
        QTest::newRow("through a symbolic link") << "program/Logs"
                                                 << "linked-config/Veltrane 2/Veltrane 2.ini"
                                                 << "program/Logs";
        QTest::newRow("with dots in the path") << "program/Logs"
                                               << "config/../config/Veltrane 2/Veltrane 2.ini"
                                               << "program/./Logs";
        QTest::newRow("a folder not made yet, through a link") << "program/New/Logs"
                                                               << "config/Veltrane 2/Veltrane 2.ini"
                                                               << "linked-program/New/Logs";
    }
    void theSameFilesByAnotherPathAreTheSameCopy()
    {
        QFETCH(QString, firstLogs);
        QFETCH(QString, settings);
        QFETCH(QString, logs);
        LocalSingleInstance first(Settings(), Path(firstLogs));
        QVERIFY(first.Claim());
        LocalSingleInstance other(Path(settings), Path(logs));
        QCOMPARE(other.ServerName(), first.ServerName());
        QVERIFY(!other.Claim());
    }

    void theSocketOfACopyThatDiedIsTakenOver()
    {
        LocalSingleInstance restarted(Settings(), Logs());
        QVERIFY(LeaveDeadSocket(restarted.ServerName()));
        QSignalSpy knocks(&restarted, &SingleInstance::activationRequested);
        QVERIFY(restarted.Claim());
        LocalSingleInstance second(Settings(), Logs());
        QVERIFY(!second.Claim());
        QVERIFY(knocks.wait(2000));
    }

    void theNextStartAfterTheEndIsTheFirstAgain()
    {
        QString name;
        {
            LocalSingleInstance ended(Settings(), Logs());
            QVERIFY(ended.Claim());
            name = ended.ServerName();
        }
        QVERIFY(!QFile::exists(name));
        LocalSingleInstance next(Settings(), Logs());
        QVERIFY(next.Claim());
    }

    void withoutARuntimeFolderTheNameIsBare()
    {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        qunsetenv("XDG_RUNTIME_DIR");
        LocalSingleInstance first(Settings(), Logs());
        qputenv("XDG_RUNTIME_DIR", runtime);
        QVERIFY(first.ServerName().startsWith("Veltrane-"));
        QVERIFY(!first.ServerName().contains('/'));
    }

private:
    QString Path(const QString& relative) const { return QDir(folders_.path()).filePath(relative); }
    QString Settings() const { return Path("config/Veltrane 2/Veltrane 2.ini"); }
    QString Logs() const { return Path("program/Logs"); }

    QTemporaryDir runtime_;
    QTemporaryDir folders_;
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "test_singleinstance.moc"
