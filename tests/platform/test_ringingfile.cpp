/*
 * Tests RingingFile, which keeps a list of alarms as a JSON record, on real files in temporary
 * folders. Write replaces the record, and WriteFailure says why when it could not. ReadAtStart
 * returns the alarms it could read, a damage text that is empty when nothing is wrong, and the
 * name under which a bad record was kept. WriteRaw and ReadRaw go round the class, to plant old or
 * damaged content and to look at the bytes it leaves.
 */
#include "platform/files/RingingFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

QDateTime At(int hour, int minute) { return QDateTime(QDate(2026, 1, 6), QTime(hour, minute)); }

// A ringing window overdue with a location typed, one ringing since 06:21, and a check-in.
const QList<RingingAlarm> Windows{
    {3, QStringLiteral("Gate \"north\", then yard\n"), QStringLiteral("06:21"), QStringLiteral("5c1f09e2a7d34b60"),
     At(6, 21), At(6, 26), QStringLiteral("worker at km 12, {east}"), false},
    {12, QStringLiteral("Café à côté"), QStringLiteral("23:59"), QStringLiteral("00000000000000a1"), At(23, 59),
     QDateTime(), QString(), false},
    {5, QStringLiteral("Lone worker"), QStringLiteral("07:00"), QStringLiteral("77"), QDateTime(), QDateTime(),
     QStringLiteral("half typ"), true},
};

// The checks mark the running test as failed, but return only from this helper. The file is
// flushed and closed when it goes out of scope, so the bytes are on disk for the next reader.
void WriteRaw(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file that cannot be opened gives the same empty array as an empty file, so a comparison tells
// them apart from real content but not from each other.
QByteArray ReadRaw(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestRingingFile : public QObject {
    Q_OBJECT
private slots:
    void whatIsWrittenReadsBack()
    {
        QTemporaryDir dir;
        // Neither of the two folders in this path exists yet, so Write has to create them.
        RingingFile file(dir.filePath(QStringLiteral("state/Veltrane 2/Ringing")));
        QVERIFY(file.Write(Windows));
        QCOMPARE(file.WriteFailure(), QString());
        const RingingRead read = file.ReadAtStart();
        QCOMPARE(read.alarms, Windows);
        QCOMPARE(read.damage, QString());
        QVERIFY(file.Write({}));
        QVERIFY(file.ReadAtStart().alarms.isEmpty());
        // Writing an empty list keeps the file. Hidden files are listed too, so that a temporary
        // file left over from writing would show up here.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("state/Veltrane 2"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"Ringing"});
    }

    // An older version's record is read; it reads this one's ringing windows
    // as it always has, and finds no check-in among them.
    void olderVersionsReadTheSameRecord()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Ringing"));
        WriteRaw(path,
                 "{\n    \"ringing\": [\n        {\n            \"alarm\": 3,\n            \"expire\": \"06:21\",\n"
                 "            \"message\": \"Gate\"\n        }\n    ]\n}\n");
        const RingingRead read = RingingFile(path).ReadAtStart();
        QCOMPARE(read.damage, QString());
        // The fields that the older record lacks come back as empty strings, null times and false.
        QCOMPARE(read.alarms,
                 (QList<RingingAlarm>{{3, QStringLiteral("Gate"), QStringLiteral("06:21"), QString(), QDateTime(),
                                       QDateTime(), QString(), false}}));

        QVERIFY(RingingFile(path).Write(Windows));
        // Parsed with plain JSON calls, not with RingingFile, to see the layout as another reader
        // of the file would.
        const QJsonArray ringing = QJsonDocument::fromJson(ReadRaw(path)).object().value("ringing").toArray();
        // Two of the three windows: the check-in, the last of them, must not be in this array. The
        // other two keep their order, alarm 3 first and then the one that expires at 23:59.
        QCOMPARE(ringing.size(), 2);
        QCOMPARE(ringing.at(0).toObject().value("alarm").toInt(), 3);
        QCOMPARE(ringing.at(0).toObject().value("message").toString(), Windows.at(0).message);
        QCOMPARE(ringing.at(1).toObject().value("expire").toString(), QStringLiteral("23:59"));
    }

    void noRecordIsNoDamage()
    {
        QTemporaryDir dir;
        // Having no file is the ordinary case of nothing recorded, so it gives no alarms and no
        // damage text.
        const RingingRead read = RingingFile(dir.filePath(QStringLiteral("Ringing"))).ReadAtStart();
        QVERIFY(read.alarms.isEmpty());
        QCOMPARE(read.damage, QString());
    }

    // What is in the record's place and cannot be read whole is named, put aside
    // as it is, and what could be read of it is read.
    void aDamagedRecordIsPutAside_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("read");     // windows that could be read of it
        QTest::addColumn<QString>("said"); // in the damage, after the path
        QByteArray whole;
        {
            // Takes a sample of what Write really produces, for the rows below to cut. The inner
            // scope removes the folder as soon as the bytes are read.
            QTemporaryDir dir;
            RingingFile(dir.filePath(QStringLiteral("Ringing"))).Write(Windows);
            whole = ReadRaw(dir.filePath(QStringLiteral("Ringing")));
        }
        // The inner search finds the first newline and the outer one starts just after it, giving
        // the place of the second. Cutting 30 bytes further on leaves the first window whole and
        // the second broken, hence 1 window read.
        const qsizetype secondLine = whole.indexOf('\n', whole.indexOf('\n') + 1);
        QTest::newRow("cut short in its second window")
            << "file" << whole.left(secondLine + 30) << 1 << "it is not whole (";
        // The cut falls just before the bracket that closes the ringing windows. Both of them are
        // whole and only the check-in is lost, hence 2.
        QTest::newRow("cut short after its ringing windows")
            << "file" << whole.left(whole.indexOf("],\"checkIn\"")) << 2 << "it is not whole (";
        // The length is given because the bytes are raw data: two control bytes and 14 characters,
        // without the closing null of the literal.
        QTest::newRow("garbage") << "file" << QByteArray("\x01\x02 3 Gate 06:21\n", 16) << 0 << "it is not whole (";
        QTest::newRow("empty") << "file" << QByteArray() << 0 << "it is empty";
        // 64 * 1024 + 1 is 65537 bytes, one more than the limit.
        QTest::newRow("over 64 KB") << "file" << QByteArray(64 * 1024 + 1, ' ') << 0 << "it is larger than 64 KB";
        QTest::newRow("JSON of another kind")
            << "file" << QByteArray("[1, 2]") << 0 << "it is no record of ringing alarms";
        // The entry before the faulty one is still read, so one bad entry costs only itself.
        QTest::newRow("an entry without an alarm")
            << "file" << QByteArray("{\"ringing\":[{\"alarm\":2,\"message\":\"A\"},{\"message\":\"Gate\"}]}") << 1
            << "one of its entries names no alarm";
        QTest::newRow("a folder") << "folder" << QByteArray() << 0 << "Is a directory";
        QTest::newRow("a named pipe") << "fifo" << QByteArray() << 0 << "it is a named pipe, not a file";
        QTest::newRow("a symbolic link") << "link" << QByteArray() << 0 << "it is a symbolic link";
    }
    void aDamagedRecordIsPutAside()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, content);
        QFETCH(int, read);
        QFETCH(QString, said);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Ringing"));
        // The kinds other than a file put something else in the record's place. The last branch
        // makes a link whose target does not exist, so a reader that follows it would find nothing
        // there.
        if (kind == "file")
            WriteRaw(path, content);
        else if (kind == "folder")
            QVERIFY(QDir().mkpath(path + "/inside"));
        else if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("elsewhere")), path));

        const RingingRead found = RingingFile(path).ReadAtStart();
        QCOMPARE(found.alarms.size(), read);
        // The row written by hand starts with alarm 2, while the cut rows come from the sample,
        // whose first alarm is 3. The prefix tells them apart, so this line depends on Write not
        // starting its record with exactly that text.
        if (read > 0)
            QCOMPARE(found.alarms.first().number, kind == "file" && content.startsWith("{\"ringing\":[{") ? 2 : 3);
        QVERIFY2(found.damage.startsWith(path + ": ") && found.damage.contains(said), qPrintable(found.damage));
        QCOMPARE(found.keptAs, path + ".damaged");
        const QFileInfo kept(found.keptAs);
        // exists() follows a link, so for one without a target it is false even while the link is
        // there. The second test proves that the link itself has moved.
        QVERIFY(!QFileInfo(path).exists() && !QFileInfo(path).isSymLink());
        QCOMPARE(kept.isDir(), kind == "folder");
        QCOMPARE(kept.isSymLink(), kind == "link");
        // Only a plain file is read back. Opening the pipe for reading would wait for a writer.
        if (kind == "file")
            QCOMPARE(ReadRaw(found.keptAs), content);
        // The next record is written in its place.
        QVERIFY(RingingFile(path).Write(Windows.mid(0, 1)));
        QCOMPARE(RingingFile(path).ReadAtStart().alarms, Windows.mid(0, 1));
    }

    void aDamagedRecordNeverGoesOverAnEarlierOne()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Ringing"));
        WriteRaw(path + ".damaged", "first");
        WriteRaw(path + ".damaged.2", "second");
        WriteRaw(path, "third");
        const RingingRead found = RingingFile(path).ReadAtStart();
        // The plain name and number 2 are taken, so the next free one is 3. The numbering starts
        // at 2, and both earlier files keep their bytes.
        QCOMPARE(found.keptAs, path + ".damaged.3");
        QCOMPARE(ReadRaw(path + ".damaged"), QByteArray("first"));
        QCOMPARE(ReadRaw(path + ".damaged.2"), QByteArray("second"));
        QCOMPARE(ReadRaw(path + ".damaged.3"), QByteArray("third"));
    }

    void aRecordThatCannotBeWrittenSaysWhy()
    {
        QTemporaryDir dir;
        const QString blocked = dir.filePath(QStringLiteral("state"));
        WriteRaw(blocked, "a file where the folder should be");
        // A plain file stands where the first folder is needed, so the folders below it cannot be
        // made and Write fails.
        RingingFile file(blocked + QStringLiteral("/Veltrane 2/Ringing"));
        QVERIFY(!file.Write(Windows));
        QVERIFY2(file.WriteFailure().startsWith(blocked + QStringLiteral("/Veltrane 2/Ringing: ")),
                 qPrintable(file.WriteFailure()));
        QVERIFY(QFile::remove(blocked));
        QVERIFY(file.Write(Windows));
        // The same object is used again once the way is free: a successful Write clears the text
        // of the earlier failure.
        QCOMPARE(file.WriteFailure(), QString());
    }
};

QTEST_MAIN(TestRingingFile)
#include "test_ringingfile.moc"
