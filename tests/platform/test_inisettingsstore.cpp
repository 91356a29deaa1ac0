#include "platform/IniSettingsStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestIniSettingsStore : public QObject {
    Q_OBJECT
    QTemporaryDir folder;
    QString Path() const { return folder.filePath(QStringLiteral("Veltrane 2.ini")); }
    QByteArray FileText() const
    {
        QFile file(Path());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
    void WriteFile(const QByteArray& text)
    {
        QFile file(Path());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

private slots:
    void cleanup() { QFile::remove(Path()); }

    void missingDiffersFromEmpty()
    {
        WriteFile("[Sun]\nLatDeg=\n");
        IniSettingsStore store(Path());
        QVERIFY(store.Contains("Sun", "LatDeg"));
        QCOMPARE(store.Read("Sun", "LatDeg", "00"), QString());
        QVERIFY(!store.Contains("Sun", "LatMin"));
        QCOMPARE(store.Read("Sun", "LatMin", "00"), QStringLiteral("00"));
        QCOMPARE(store.Read("Nowhere", "Key", "dflt"), QStringLiteral("dflt"));
    }

    void generalSectionReadsAsAPersonWroteIt()
    {
        WriteFile("[General]\nZone=3\n[Font]\nName=Liberation Sans\n");
        IniSettingsStore store(Path());
        QCOMPARE(store.Read("General", "Zone", "1"), QStringLiteral("3"));
        QCOMPARE(store.Read("Font", "Name", "Arial"), QStringLiteral("Liberation Sans"));
    }

    void writesGeneralAsGeneralSection()
    {
        {
            IniSettingsStore store(Path());
            store.Write("General", "Zone", "4");
            store.Write("Font", "Size", "9.75");
            QVERIFY(store.Flush());
        }
        const QByteArray text = FileText();
        QVERIFY2(text.contains("[General]\nZone=4"), text.constData());
        QVERIFY2(text.contains("[Font]\nSize=9.75"), text.constData());
        QVERIFY(!text.contains("%General"));
        IniSettingsStore again(Path());
        QCOMPARE(again.Read("General", "Zone", "1"), QStringLiteral("4"));
    }

    void unquotedCommaIsJoined()
    {
        WriteFile("[Sun]\nLongDeg=12,5\n");
        IniSettingsStore store(Path());
        QCOMPARE(store.Read("Sun", "LongDeg", "000"), QStringLiteral("12,5"));
    }

    void textsWithSpecialCharactersRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("comma") << "a,b";
        QTest::newRow("path with blanks") << "/home/op/My Sounds/bell.wav";
        QTest::newRow("quotes and semicolon") << "say \"hi\"; ok";
        QTest::newRow("non-ASCII") << "Zürich Ölweg";
        QTest::newRow("empty") << "";
    }
    void textsWithSpecialCharactersRoundTrip()
    {
        QFETCH(QString, text);
        {
            IniSettingsStore store(Path());
            store.Write("General", "Sound", text);
            QVERIFY(store.Flush());
        }
        IniSettingsStore store(Path());
        QVERIFY(store.Contains("General", "Sound"));
        QCOMPARE(store.Read("General", "Sound", "<default>"), text);
    }

    void unwritableFileIsReported()
    {
        // A folder cannot be made below a plain file, not even by root.
        QFile blocker(folder.filePath(QStringLiteral("plain-file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        IniSettingsStore store(folder.filePath(QStringLiteral("plain-file/Veltrane 2/Veltrane 2.ini")));
        store.Write("General", "Zone", "1");
        QVERIFY(!store.Flush());
    }
};

QTEST_GUILESS_MAIN(TestIniSettingsStore)
#include "test_inisettingsstore.moc"
