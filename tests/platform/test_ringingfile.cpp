#include "platform/files/RingingFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class TestRingingFile : public QObject {
    Q_OBJECT
private slots:
    void whatIsWrittenReadsBack()
    {
        QTemporaryDir dir;
        RingingFile file(dir.filePath(QStringLiteral("state/Veltrane 2/Ringing")));
        const QList<RingingAlarm> ringing{{3, QStringLiteral("Gate \"north\", then yard\n"), QStringLiteral("06:21")},
                                          {12, QStringLiteral("Café à côté"), QStringLiteral("23:59")}};
        QVERIFY(file.Write(ringing));
        QCOMPARE(file.Read(), ringing);
        QVERIFY(file.Write({}));
        QVERIFY(file.Read().isEmpty());
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("state/Veltrane 2/Ringing.new"))));
    }

    void whatCannotBeReadIsAnEmptySet_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("3 Gate 06:21\n");
        QTest::newRow("cut off") << QByteArray("{\"ringing\":[{\"alarm\":3,\"mess");
        QTest::newRow("no alarm number") << QByteArray("{\"ringing\":[{\"message\":\"Gate\"}]}");
    }
    void whatCannotBeReadIsAnEmptySet()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        QFile raw(dir.filePath(QStringLiteral("Ringing")));
        QVERIFY(raw.open(QIODevice::WriteOnly));
        raw.write(content);
        raw.close();
        QVERIFY(RingingFile(raw.fileName()).Read().isEmpty());
    }

    void noPipeIsWaitedOnAndNoLinkFollowed()
    {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(RingingFile(fifo).Read().isEmpty());

        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
        RingingFile(elsewhere).Write({{1, QStringLiteral("A"), QStringLiteral("01:00")}});
        const QString link = dir.filePath(QStringLiteral("Ringing"));
        QVERIFY(QFile::link(elsewhere, link));
        QVERIFY(RingingFile(link).Read().isEmpty());
        // Writing replaces the link with a file of its own; what it pointed at stays.
        QVERIFY(RingingFile(link).Write({{2, QStringLiteral("B"), QStringLiteral("02:00")}}));
        QVERIFY(!QFileInfo(link).isSymLink());
        QCOMPARE(RingingFile(elsewhere).Read().first().message, QStringLiteral("A"));
    }
};

QTEST_MAIN(TestRingingFile)
#include "test_ringingfile.moc"
