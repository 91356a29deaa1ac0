#include "platform/system/OverdueCommand.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// A short limit in place of the program's 30 seconds.
constexpr int LimitMs = 2000;

// What the program was told of one run.
struct Told {
    int starts = 0;
    QString problem;
    QList<OverdueCommandEnd> ends;
};

// Runs program with the owner given, recording what it is told.
void Run(const QString& program, QObject* owner, Told& told, int limitMs = LimitMs)
{
    StartOverdueCommand(
        program, {QStringLiteral("Unit 7"), QStringLiteral("10:00"), QStringLiteral("5")}, owner,
        [&told](const QString& problem) {
            ++told.starts;
            told.problem = problem;
        },
        [&told](const OverdueCommandEnd& end) { told.ends.append(end); }, limitMs);
}

// A gateway script in folder, made executable.
QString Script(const QTemporaryDir& folder, const QByteArray& body)
{
    const QString path = folder.filePath(QStringLiteral("gateway"));
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly) || script.write("#!/bin/sh\n" + body) < 0)
        return QString();
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// The process id a script wrote into the file, once it has.
std::optional<qint64> WrittenPid(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool ok = false;
    const qint64 pid = file.readAll().trimmed().toLongLong(&ok);
    return ok && pid > 0 ? std::optional<qint64>(pid) : std::nullopt;
}

// Whether the process runs: it exists and is not a zombie waiting to be reaped.
bool Runs(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype afterName = text.lastIndexOf(')');
    return afterName > 0 && text.size() > afterName + 2 && text.at(afterName + 2) != 'Z';
}

} // namespace

class TestOverdueCommand : public QObject {
    Q_OBJECT
private slots:
    void eachEndIsTold_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("succeeded");
        QTest::addColumn<QString>("text");
        QTest::newRow("status 0") << QByteArray("exit 0\n") << true << "ended with status 0";
        QTest::newRow("status 3") << QByteArray("exit 3\n") << false << "ended with status 3";
        QTest::newRow("a signal") << QByteArray("kill -TERM $$\n") << false << "ended by signal 15";
        QTest::newRow("past the limit") << QByteArray("sleep 120\n") << false << "did not end in 2 s";
    }
    void eachEndIsTold()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, succeeded);
        QFETCH(QString, text);
        QTemporaryDir folder;
        QObject owner;
        Told told;
        Run(Script(folder, body), &owner, told);
        QTRY_COMPARE_WITH_TIMEOUT(told.ends.size(), 1, LimitMs + 5000);
        QCOMPARE(told.starts, 1);
        QCOMPARE(told.problem, QString());
        QCOMPARE(told.ends.first().succeeded, succeeded);
        QCOMPARE(told.ends.first().text, text);
        QTest::qWait(200);
        QCOMPARE(told.ends.size(), 1);
    }

    // A child the gateway started is ended with it at the limit, whether the
    // gateway waits for it or has ended, and been told, long before.
    void aChildIsEndedWithItsGatewaysGroup_data()
    {
        QTest::addColumn<QByteArray>("then");
        QTest::addColumn<QString>("text");
        QTest::newRow("waited for: both at the limit") << QByteArray("wait\n") << "did not end in 2 s";
        QTest::newRow("left running: the gateway's end told at once")
            << QByteArray("exit 0\n") << "ended with status 0";
    }
    void aChildIsEndedWithItsGatewaysGroup()
    {
        QFETCH(QByteArray, then);
        QFETCH(QString, text);
        QTemporaryDir folder;
        const QString child = folder.filePath(QStringLiteral("child"));
        QObject owner;
        Told told;
        Run(Script(folder, "sleep 120 &\necho $! > '" + child.toUtf8() + "'\n" + then), &owner, told);
        QTRY_VERIFY(WrittenPid(child));
        const qint64 pid = *WrittenPid(child);
        QTRY_COMPARE_WITH_TIMEOUT(told.ends.size(), 1, LimitMs + 5000);
        QCOMPARE(told.ends.first().text, text);
        if (told.ends.first().succeeded)
            QVERIFY(Runs(pid)); // the limit is still to come
        QTRY_VERIFY_WITH_TIMEOUT(!Runs(pid), LimitMs + 5000);
        QCOMPARE(told.ends.size(), 1);
    }

    // The program ends while its gateway runs: the gateway and its children go
    // with it, and nothing is told of them after.
    void theOwnersEndEndsTheGroup()
    {
        QTemporaryDir folder;
        const QString child = folder.filePath(QStringLiteral("child"));
        auto owner = std::make_unique<QObject>();
        Told told;
        Run(Script(folder, "sleep 120 &\necho $! > '" + child.toUtf8() + "'\nwait\n"), owner.get(), told, 60000);
        QTRY_VERIFY(WrittenPid(child));
        const qint64 pid = *WrittenPid(child);
        const int starts = told.starts; // the start may not have been told yet
        owner.reset();
        QTRY_VERIFY(!Runs(pid));
        QTest::qWait(200);
        QCOMPARE(told.starts, starts);
        QVERIFY(told.ends.isEmpty());
    }

    void aProgramThatCannotStartSaysWhy_data()
    {
        QTest::addColumn<QString>("program"); // in the test's folder, which is the current one
        QTest::addColumn<QString>("problem");
        QTest::newRow("missing") << "/no/such/gateway" << QString();
        QTest::newRow("not executable") << "plain-file" << QString();
        QTest::newRow("a bare name") << "gateway"
                                     << "it is not a full path (one that begins with /)";
        QTest::newRow("relative") << "./gateway"
                                  << "it is not a full path (one that begins with /)";
    }
    void aProgramThatCannotStartSaysWhy()
    {
        QFETCH(QString, program);
        QFETCH(QString, problem);
        QTemporaryDir folder;
        const QString marker = folder.filePath(QStringLiteral("ran"));
        Script(folder, "touch '" + marker.toUtf8() + "'\n");
        QFile plain(folder.filePath(QStringLiteral("plain-file")));
        QVERIFY(plain.open(QIODevice::WriteOnly) && plain.write("#!/bin/sh\n") > 0);
        plain.close();
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.path()));
        QObject owner;
        Told told;
        Run(program == QLatin1String("plain-file") ? folder.filePath(program) : program, &owner, told);
        QTRY_COMPARE(told.starts, 1);
        QDir::setCurrent(before);
        QVERIFY(!told.problem.isEmpty());
        if (!problem.isEmpty())
            QCOMPARE(told.problem, problem);
        QTest::qWait(200);
        QCOMPARE(told.starts, 1);
        QVERIFY(told.ends.isEmpty());
        QVERIFY(!QFile::exists(marker));
    }
};

QTEST_MAIN(TestOverdueCommand)
#include "test_overduecommand.moc"
