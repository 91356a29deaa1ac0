/*
 * Checks the INI settings store against real files, comparing the saved result byte for byte. The
 * usual path is to write a file, open a store on it, read and write keys, call Flush(), compare
 * the bytes on disk and read the values again through a second store. Most of the format's rules
 * stand as rows of one data table, each pairing an input file with its expected reads, output and
 * notices. Most tests share one file path in a temporary folder, so cleanup() has to clear it
 * after each run.
 */
#include "platform/settings/IniSettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <unistd.h>

// One key of a section and its text; no text for a key that must be missing.
struct Setting {
    QString section;
    QString key;
    std::optional<QString> text;
};
using Settings = QList<Setting>;
// Lets a list of settings be a column type for addColumn() and QFETCH.
Q_DECLARE_METATYPE(Settings)

class TestIniSettingsStore : public QObject {
    Q_OBJECT
    QTemporaryDir folder;
    QString Path() const { return folder.filePath(QStringLiteral("Veltrane 2.ini")); }
    QByteArray FileText() const
    {
        // Opened without QIODevice::Text, which would turn CR LF into LF and hide a wrong line end
        // from the byte comparisons.
        QFile file(Path());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
    void WriteFile(const QByteArray& text)
    {
        QFile file(Path());
        // Truncate matters when a test writes the file a second time, as nothing of the longer old
        // text may remain.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    // The owner's permissions, without the copies Qt adds for the user running the test.
    static QFile::Permissions Mode(const QString& path)
    {
        return QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    }
    // Checks presence and text separately. A setting without text must be absent and give back the
    // "<default>" marker, while one with empty text must be present and read as empty.
    static void VerifyReads(const IniSettingsStore& store, const Settings& settings)
    {
        for (const Setting& s : settings) {
            const QString where = s.section + QLatin1Char('/') + s.key;
            // The message names section and key, since a failure inside the loop would otherwise
            // not tell which entry it was.
            QVERIFY2(store.Contains(s.section, s.key) == s.text.has_value(), qPrintable(where));
            QCOMPARE(store.Read(s.section, s.key, QStringLiteral("<default>")), s.text.value_or("<default>"));
        }
    }

private slots:
    // Runs after every test function and every data row. Only Path() is cleared, so tests that
    // create other entries in the folder use names of their own.
    void cleanup()
    {
        // Removes a plain file or a link, and of a link only the link itself, not its target.
        QFile::remove(Path());
        // Needed for the row that puts a folder at this path, which QFile::remove() does not
        // delete. It has nothing to do when the path is already gone.
        QDir(Path()).removeRecursively();
    }

    void missingDiffersFromEmpty()
    {
        // LatDeg stands there with no text and LatMin is missing. The first must read as empty
        // although a default of "00" is offered, and only the second may fall back to it.
        WriteFile("[Sun]\nLatDeg=\n");
        IniSettingsStore store(Path());
        QVERIFY(store.Contains("Sun", "LatDeg"));
        QCOMPARE(store.Read("Sun", "LatDeg", "00"), QString());
        QVERIFY(!store.Contains("Sun", "LatMin"));
        QCOMPARE(store.Read("Sun", "LatMin", "00"), QStringLiteral("00"));
        QCOMPARE(store.Read("Nowhere", "Key", "dflt"), QStringLiteral("dflt"));
        QVERIFY(store.Readable());
        QVERIFY(store.Problems().isEmpty());
    }

    void handEditedFile_data()
    {
        // The columns are the file's bytes, the values expected on opening, the values then
        // written in that order, the bytes expected after Flush(), and the notices about odd
        // lines. The notices are compared as a whole, so both wording and order count.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<Settings>("reads");
        QTest::addColumn<Settings>("writes");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QStringList>("problems");

        // A single quote inside a value is plain text and must not run on into the following
        // lines. Of the three writes only "Third!" differs from the file, so only that line
        // changes.
        QTest::newRow("stray quote keeps every later key")
            << QByteArray("[Alarms]\nCount=3\nMessage 1=Meet at \"Gate 5\nAlarmSet 1=True\n"
                          "Message 2=Second\nMessage 3=Third\n[Font]\nName=Liberation Sans\n")
            << Settings{{"Alarms", "Message 1", "Meet at \"Gate 5"},
                        {"Alarms", "AlarmSet 1", "True"},
                        {"Alarms", "Message 2", "Second"},
                        {"Alarms", "Message 3", "Third"},
                        {"Font", "Name", "Liberation Sans"}}
            << Settings{{"Alarms", "Count", "3"},
                        {"Alarms", "Message 1", "Meet at \"Gate 5"},
                        {"Alarms", "Message 3", "Third!"}}
            << QByteArray("[Alarms]\nCount=3\nMessage 1=Meet at \"Gate 5\nAlarmSet 1=True\n"
                          "Message 2=Second\nMessage 3=Third!\n[Font]\nName=Liberation Sans\n")
            << QStringList();

        // Section and key names match in any case. A changed line takes the writer's spelling, so
        // name=Courier becomes Name=Arial, while ZONE=3 is written with the value it already has
        // and keeps its own. The new Size goes below the last key of [font], not into a second
        // [Font].
        QTest::newRow("sections and keys in any case")
            << QByteArray("[font]\nname=Courier\n[GENERAL]\nZONE=3\n[Alarms]\nmessage 1=Call\n")
            << Settings{{"Font", "Name", "Courier"}, {"General", "Zone", "3"}, {"alarms", "MESSAGE 1", "Call"}}
            << Settings{{"Font", "Name", "Arial"}, {"General", "Zone", "3"}, {"Font", "Size", "12"}}
            << QByteArray("[font]\nName=Arial\nSize=12\n[GENERAL]\nZONE=3\n[Alarms]\nmessage 1=Call\n")
            << QStringList();

        // The blank before the number belongs to the key, so "Message1" is not "Message 1", and
        // "TypeTimer 1" must not match "TypeTimer 12". Blanks around the equals sign and at the
        // line's end are dropped on reading but stay in an unchanged line. The new key goes above
        // the blank line, so the gap before [Sun] remains.
        QTest::newRow("keys with a space before the number")
            << QByteArray("[Alarms]\nCount=12\nMessage 1 = Call base \nTypeTimer 12=True\n\n[Sun]\nLatDeg=47\n")
            << Settings{{"Alarms", "Message 1", "Call base"},
                        {"Alarms", "TypeTimer 12", "True"},
                        {"Alarms", "TypeTimer 1", std::nullopt},
                        {"Alarms", "Message1", std::nullopt}}
            << Settings{{"Alarms", "Expire 12", "10:45"}, {"Alarms", "Message 1", "Call base"}}
            << QByteArray("[Alarms]\nCount=12\nMessage 1 = Call base \nTypeTimer 12=True\nExpire 12=10:45\n\n"
                          "[Sun]\nLatDeg=47\n")
            << QStringList();

        // Blanks at the ends of an unquoted value are dropped, so "Expire 2= " reads as empty. A
        // value of one space therefore has to be written in quotes to survive the next reading.
        QTest::newRow("a value of one space")
            << QByteArray("[Alarms]\nExpire 1=\" \"\nExpire 2= \n")
            << Settings{{"Alarms", "Expire 1", " "}, {"Alarms", "Expire 2", ""}}
            << Settings{{"Alarms", "Expire 2", " "}, {"Alarms", "Expire 3", " "}}
            << QByteArray("[Alarms]\nExpire 1=\" \"\nExpire 2=\" \"\nExpire 3=\" \"\n") << QStringList();

        // Only the first equals sign separates key and value, so SyncSite=a=b gives "a=b". A
        // semicolon or hash inside a value starts no comment and needs no quotes when written.
        QTest::newRow("equals, semicolon and hash in values")
            << QByteArray("[General]\nSyncSite=a=b\nSound=;not a comment\nLastSync = #1\n")
            << Settings{{"General", "SyncSite", "a=b"},
                        {"General", "Sound", ";not a comment"},
                        {"General", "LastSync", "#1"}}
            << Settings{{"General", "Sound", "x;y#z=w"}}
            << QByteArray("[General]\nSyncSite=a=b\nSound=x;y#z=w\nLastSync = #1\n") << QStringList();

        // Escapes count only in a value that both starts and ends with a quote. In Message 5 the
        // unknown \q stays as it is, while \\n gives a backslash and an n, not a line break. The
        // lone quote of Message 6 is the value itself. On writing, quotes are put round a text
        // with a blank at either end, a leading quote or a line break. Others go out bare, so
        // ends" and back\slash "in" appear with no escapes.
        QTest::newRow("blanks and quotes")
            << QByteArray("[Alarms]\nMessage 1=\"  padded  \"\nMessage 2=say \"hi\"\nMessage 3=\"quoted\"\n"
                          "Message 4=\"a \\\"b\\\" c\\\\d\\te\"\nMessage 5=\"kept \\q \\\\n\"\nMessage 6=\"\nMessage "
                          "7=\t tabbed\t\n")
            << Settings{{"Alarms", "Message 1", "  padded  "},   {"Alarms", "Message 2", "say \"hi\""},
                        {"Alarms", "Message 3", "quoted"},       {"Alarms", "Message 4", "a \"b\" c\\d\te"},
                        {"Alarms", "Message 5", "kept \\q \\n"}, {"Alarms", "Message 6", "\""},
                        {"Alarms", "Message 7", "tabbed"}}
            << Settings{{"Alarms", "Message 8", " lead"},     {"Alarms", "Message 9", "trail "},
                        {"Alarms", "Message 10", "\"starts"}, {"Alarms", "Message 11", "two\r\nlines\\"},
                        {"Alarms", "Message 12", "ends\""},   {"Alarms", "Message 13", "back\\slash \"in\""}}
            << QByteArray("[Alarms]\nMessage 1=\"  padded  \"\nMessage 2=say \"hi\"\nMessage 3=\"quoted\"\n"
                          "Message 4=\"a \\\"b\\\" c\\\\d\\te\"\nMessage 5=\"kept \\q \\\\n\"\nMessage 6=\"\nMessage "
                          "7=\t tabbed\t\n"
                          "Message 8=\" lead\"\nMessage 9=\"trail \"\nMessage 10=\"\\\"starts\"\n"
                          "Message 11=\"two\\r\\nlines\\\\\"\nMessage 12=ends\"\nMessage 13=back\\slash \"in\"\n")
            << QStringList();

        // The accented lines here are not valid UTF-8, so they are read as Windows-1252. The new
        // en dash follows the file and goes out as the single byte 96. Sound and SyncSite are not
        // written and keep their bytes.
        QTest::newRow("Windows-1252 stays Windows-1252")
            << QByteArray("[General]\nSound=R\xE9veil.wav\nSyncSite=\x80 time\n[Alarms]\nMessage 1=Caf\xE9\n")
            << Settings{{"General", "Sound", QStringLiteral("R\u00E9veil.wav")},
                        {"General", "SyncSite", QStringLiteral("\u20AC time")},
                        {"Alarms", "Message 1", QStringLiteral("Caf\u00E9")}}
            << Settings{{"General", "Zone", "2"},
                        {"Alarms", "Message 1", QStringLiteral("Caf\u00E9 \u2013 Nord")},
                        {"Alarms", "Message 2", QStringLiteral("Z\u00FCrich \u041F")}}
            // A text that has no bytes in the code page is written in UTF-8, which reads back the same.
            << QByteArray("[General]\nSound=R\xE9veil.wav\nSyncSite=\x80 time\nZone=2\n[Alarms]\n"
                          "Message 1=Caf\xE9 \x96 Nord\nMessage 2=Z\xC3\xBCrich \xD0\x9F\n")
            << QStringList();

        // "\u00C3\u00A9" is C3 A9 in Windows-1252, which would read back as UTF-8 "\u00E9".
        QTest::newRow("Windows-1252 bytes that would read as UTF-8")
            << QByteArray("[General]\nSound=R\xE9veil.wav\n") << Settings{}
            << Settings{{"General", "SyncSite", QStringLiteral("\u00C3\u00A9")}}
            << QByteArray("[General]\nSound=R\xE9veil.wav\nSyncSite=\xC3\x83\xC2\xA9\n") << QStringList();

        // The encoding is decided line by line: Message 1 is valid UTF-8 and read as such, while
        // Message 2 is not and falls back to Windows-1252. New text in such a mixed file goes out
        // as UTF-8, and the old Windows-1252 line is left alone.
        QTest::newRow("one Windows-1252 line among UTF-8")
            << QByteArray("[Alarms]\nMessage 1=Z\xC3\xBCrich \xE2\x80\x93 Nord, \xD0\x9F\xD1\x80\xD0\xBE\n"
                          "Message 2=Caf\xE9\x85\nMessage 3=x\n")
            << Settings{{"Alarms", "Message 1", QStringLiteral("Z\u00FCrich \u2013 Nord, \u041F\u0440\u043E")},
                        {"Alarms", "Message 2", QStringLiteral("Caf\u00E9\u2026")}}
            << Settings{{"Alarms", "Message 3", QStringLiteral("\u00E9")},
                        {"Alarms", "Message 4", QStringLiteral("\u00FC")}}
            << QByteArray("[Alarms]\nMessage 1=Z\xC3\xBCrich \xE2\x80\x93 Nord, \xD0\x9F\xD1\x80\xD0\xBE\n"
                          "Message 2=Caf\xE9\x85\nMessage 3=\xC3\xA9\nMessage 4=\xC3\xBC\n")
            << QStringList();

        // Because each line is decoded by itself, the broken one cannot change how its neighbours
        // are read. It is reported, shown as Windows-1252 text, and goes back to disk with the
        // same bytes.
        QTest::newRow("a line of random bytes garbles no other")
            << QByteArray("[Alarms]\nMessage 1=Z\xC3\xBCrich\n\xFF\xFE\x80\xC3(\x01\xF0\x9F\nMessage 2=\xD0\x9F\n")
            << Settings{{"Alarms", "Message 1", QStringLiteral("Z\u00FCrich")},
                        {"Alarms", "Message 2", QStringLiteral("\u041F")}}
            << Settings{{"Alarms", "Message 2", QStringLiteral("\u041F!")}}
            << QByteArray("[Alarms]\nMessage 1=Z\xC3\xBCrich\n\xFF\xFE\x80\xC3(\x01\xF0\x9F\nMessage 2=\xD0\x9F!\n")
            << QStringList{QStringLiteral(
                   "Line 3 is neither a section, a key nor a comment: \"\u00FF\u00FE\u20AC\u00C3(\x01\u00F0\u0178\"")};

        // The mark must not count as part of the first line, or [General] would not be seen as a
        // heading. It stays at the front of the saved file.
        QTest::newRow("UTF-8 with a byte-order mark")
            << QByteArray("\xEF\xBB\xBF[General]\nSound=R\xC3\xA9veil.wav\n")
            << Settings{{"General", "Sound", QStringLiteral("R\u00E9veil.wav")}} << Settings{{"General", "Zone", "2"}}
            << QByteArray("\xEF\xBB\xBF[General]\nSound=R\xC3\xA9veil.wav\nZone=2\n") << QStringList();

        // New and changed lines take the line end the file uses. LatMin loses its quotes, because
        // "23" has no blank to protect. The missing section is added at the end behind one blank
        // line.
        QTest::newRow("CR LF") << QByteArray("[Sun]\r\nLatDeg=47\r\nLatMin=\" 2\"\r\n\r\n[Font]\r\nName=Arial\r\n")
                               << Settings{{"Sun", "LatDeg", "47"}, {"Sun", "LatMin", " 2"}, {"Font", "Name", "Arial"}}
                               << Settings{{"Sun", "LatMin", "23"}, {"General", "Zone", "2"}}
                               << QByteArray("[Sun]\r\nLatDeg=47\r\nLatMin=23\r\n\r\n[Font]\r\nName=Arial\r\n\r\n"
                                             "[General]\r\nZone=2\r\n")
                               << QStringList();

        // The last line has to be ended before a key can follow it, or the result would be
        // LatDeg=47LatMin=05. The line end comes from the line above, here CR LF.
        QTest::newRow("no line end at the end")
            << QByteArray("[Sun]\r\nLatDeg=47") << Settings{{"Sun", "LatDeg", "47"}}
            << Settings{{"Sun", "LatMin", "05"}} << QByteArray("[Sun]\r\nLatDeg=47\r\nLatMin=05\r\n") << QStringList();

        // A semicolon or hash after the closing bracket starts a comment, which is kept on saving.
        // Other text there is no comment, so in "[Odd] name]" the last bracket closes the heading
        // and the section is called "Odd] name".
        QTest::newRow("a heading with a comment after it")
            << QByteArray("[General] ; main settings\nZone=3\n[Sun]# where\nLatDeg=47\n[Odd] name]\nX=1\n")
            << Settings{{"General", "Zone", "3"}, {"Sun", "LatDeg", "47"}, {"Odd] name", "X", "1"}}
            << Settings{{"General", "Zone", "4"}}
            << QByteArray("[General] ; main settings\nZone=4\n[Sun]# where\nLatDeg=47\n[Odd] name]\nX=1\n")
            << QStringList();

        QTest::newRow("a key or a section twice")
            << QByteArray("[General]\nZone=1\nSound=a.wav\nzone = 2\n[Sun]\nLatDeg=47\n[general]\nZone=5\nLogOn=1\n")
            << Settings{{"General", "Zone", "1"}, {"General", "LogOn", "1"}, {"General", "Sound", "a.wav"}}
            << Settings{{"General", "Zone", "3"}, {"General", "DayLight", "1"}}
            << QByteArray("[General]\nZone=3\nSound=a.wav\nzone = "
                          "2\nDayLight=1\n[Sun]\nLatDeg=47\n[general]\nZone=5\nLogOn=1\n")
            << QStringList{
                   "Line 4 holds the key zone of [General] a second time; line 2 counts, with \"1\": \"zone = 2\"",
                   "Line 7 opens the section [general] a second time (first at line 1); its keys are read, "
                   "and a key that both hold counts where it comes first: \"[general]\"",
                   "Line 8 holds the key Zone of [general] a second time; line 2 counts, with \"1\": \"Zone=5\""};

        // A new key goes directly below the section's last key, so Size lands above "; more to
        // come". Shadow and [Custom] are carried along though no caller asks for them. Both
        // General keys end up under a single new heading.
        QTest::newRow("comments and unknown keys kept in place")
            << QByteArray("; Veltrane settings, edited by hand\n[Font]\n# the clock digits\nName=Arial\nShadow=yes\n"
                          "; more to come\n\n[Custom]\nAnything=goes\n\n[Sun]\n  ; where we are\nLatDeg=47\n")
            << Settings{{"Font", "Name", "Arial"},
                        {"Custom", "Anything", "goes"},
                        {"Font", "# the clock digits", std::nullopt}}
            << Settings{{"Font", "Size", "12"},
                        {"Sun", "LatDeg", "48"},
                        {"General", "Zone", "3"},
                        {"General", "Sound", "b.wav"}}
            << QByteArray(
                   "; Veltrane settings, edited by hand\n[Font]\n# the clock digits\nName=Arial\nShadow=yes\nSize=12\n"
                   "; more to come\n\n[Custom]\nAnything=goes\n\n[Sun]\n  ; where we are\nLatDeg=48\n\n"
                   "[General]\nZone=3\nSound=b.wav\n")
            << QStringList();

        // An equals sign with nothing before it makes no key, so "=orphan" is reported like the
        // plain note. Neither line stops the reading of those around it, and both are kept.
        QTest::newRow("a line without equals sign")
            << QByteArray("[General]\nZone=3\njust a note\nSound=bell.wav\n=orphan\n")
            << Settings{{"General", "Zone", "3"}, {"General", "Sound", "bell.wav"}}
            << Settings{{"General", "Zone", "4"}}
            << QByteArray("[General]\nZone=4\njust a note\nSound=bell.wav\n=orphan\n")
            << QStringList{"Line 3 is neither a section, a key nor a comment: \"just a note\"",
                           "Line 5 is neither a section, a key nor a comment: \"=orphan\""};

        QTest::newRow("a key before any section")
            << QByteArray("Zone=5\n[General]\nSound=bell.wav\n")
            << Settings{{"General", "Zone", std::nullopt}, {"General", "Sound", "bell.wav"}}
            << Settings{{"General", "Zone", "2"}} << QByteArray("Zone=5\n[General]\nSound=bell.wav\nZone=2\n")
            << QStringList{"Line 1 comes before any section and is not read: \"Zone=5\""};

        // The keys under the broken heading must not fall to the section above it. Zone=9
        // therefore raises no notice about a second key, and Sound is missing from General.
        // Writing Sound puts it above the broken line, where it will be read.
        QTest::newRow("an unclosed section heading")
            << QByteArray("[General]\nZone=3\n[Broken section\nZone=9\nSound=x.wav\n[Sun]\nLatDeg=47\n")
            << Settings{{"General", "Zone", "3"}, {"General", "Sound", std::nullopt}, {"Sun", "LatDeg", "47"}}
            << Settings{{"General", "Zone", "4"}, {"General", "Sound", "bell.wav"}}
            << QByteArray("[General]\nZone=4\nSound=bell.wav\n[Broken section\nZone=9\nSound=x.wav\n[Sun]\nLatDeg=47\n")
            << QStringList{
                   "Line 3 is not a complete section heading; the keys below it are not read: \"[Broken section\""};

        // In this form keys are percent-encoded, backslash escapes count outside quotes too, and a
        // leading @ is doubled. Saving turns every such line into the current form, whether or not
        // its key was written. Message 2 gets quotes for its final blank: its tab goes out as \t,
        // but the other control character as a raw byte. Count is placed above the unreadable
        // "note", directly after the last key.
        QTest::newRow("the earlier releases' QSettings form")
            << QByteArray(
                   "[%General]\nZone=3\n\n[Alarms]\nMessage%201=Meet at \\\"Gate 5\\\"\nAudioPath%201=C:\\\\a.wav\n"
                   "Message%202=\"tab\\there\\x1b, \"\nLastPosition%201=@@home\nnote\n")
            << Settings{{"General", "Zone", "3"},
                        {"Alarms", "Message 1", "Meet at \"Gate 5\""},
                        {"Alarms", "AudioPath 1", "C:\\a.wav"},
                        {"Alarms", "Message 2", "tab\there\x1b, "},
                        {"Alarms", "LastPosition 1", "@home"}}
            << Settings{{"Alarms", "Count", "2"}}
            << QByteArray("[General]\nZone=3\n\n[Alarms]\nMessage 1=Meet at \"Gate 5\"\nAudioPath 1=C:\\a.wav\n"
                          "Message 2=\"tab\\there\x1b, \"\nLastPosition 1=@home\nCount=2\nnote\n")
            << QStringList{"Line 9 is neither a section, a key nor a comment: \"note\""};

        // A percent sign in the key marks the earlier form for that line alone. Message%204 has
        // its escapes resolved, but the \t in "2\temp gauge" remains a backslash and a t. Treating
        // the whole file as old would put a tab into Message 1.
        QTest::newRow("one key in the earlier form among current ones")
            << QByteArray("[Alarms]\nMessage 1=Check tank 2\\temp gauge\nMessage 2=Gate 3\\North \\1st floor\n"
                          "Message%204=Pump \\\"B\\\"\\tnow\n[General]\nSound=\"C:\\\\a.wav\"\n")
            << Settings{{"Alarms", "Message 1", "Check tank 2\\temp gauge"},
                        {"Alarms", "Message 2", "Gate 3\\North \\1st floor"},
                        {"Alarms", "Message 4", "Pump \"B\"\tnow"},
                        {"General", "Sound", "C:\\a.wav"}}
            << Settings{{"Alarms", "Count", "4"}}
            << QByteArray("[Alarms]\nMessage 1=Check tank 2\\temp gauge\nMessage 2=Gate 3\\North \\1st floor\n"
                          "Message 4=Pump \"B\"\tnow\nCount=4\n[General]\nSound=\"C:\\\\a.wav\"\n")
            << QStringList();

        // A notice quotes at most 40 characters of a line and marks the cut with three dots. The
        // file keeps all 100.
        QTest::newRow("a long line is cut in the notice")
            << QByteArray("[General]\n" + QByteArray(100, 'x') + "\n") << Settings{} << Settings{}
            << QByteArray("[General]\n" + QByteArray(100, 'x') + "\n")
            << QStringList{"Line 2 is neither a section, a key nor a comment: \"" + QString(40, u'x') + "\"..."};
    }
    void handEditedFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(Settings, reads);
        QFETCH(Settings, writes);
        QFETCH(QByteArray, written);
        QFETCH(QStringList, problems);
        WriteFile(file);
        {
            // The scope ends the first store before the file is examined, so whatever its
            // destructor does is covered by the byte comparison.
            IniSettingsStore store(Path());
            VerifyReads(store, reads);
            // Compared before the writes, so the notices come from reading alone.
            QCOMPARE(store.Problems(), problems);
            // Each entry of this column needs a text, as it is dereferenced unchecked. A missing
            // key can be stated only among the reads.
            for (const Setting& s : writes)
                store.Write(s.section, s.key, *s.text);
            // Must also succeed when nothing was written, as in the row with the long line.
            QVERIFY2(store.Flush(), qPrintable(store.FlushError()));
            QCOMPARE(store.FlushError(), QString());
        }
        QCOMPARE(FileText(), written);
        // A second store sees only what reached the disk. This shows that quoting and encoding
        // chosen on saving lead back to the same text, for example for "two\r\nlines\".
        IniSettingsStore again(Path());
        VerifyReads(again, writes);
    }

    void anUnchangedFileIsNotRewritten()
    {
        const QByteArray text("[Sun]\r\nLatDeg = 47\r\n");
        WriteFile(text);
        IniSettingsStore store(Path());
        // The value equals the one already read, so the line has to keep its blanks around the
        // equals sign. Writing it anew would give "LatDeg=47".
        store.Write("Sun", "LatDeg", "47");
        QVERIFY(store.Flush());
        QCOMPARE(FileText(), text);
    }

    void linesEditedDuringTheRunAreKept()
    {
        WriteFile("[General]\nZone=3\n");
        IniSettingsStore store(Path());
        store.Write("General", "Zone", "4");
        QVERIFY(store.Flush());
        QCOMPARE(FileText(), QByteArray("[General]\nZone=4\n"));
        // Stands for a user editing the file while the store is open. The store has already saved
        // once, so its picture of the file is now out of date.
        WriteFile("; my note\n[General]\nZone=9\nSound=bell.wav\n");
        store.Write("General", "Zone", "5");
        store.Write("Sun", "LatDeg", "47");
        // The written keys are merged into the file as it is now. Zone was set by both sides and
        // the store's 5 wins over the 9, while the note and Sound, which the store never wrote,
        // remain.
        QVERIFY(store.Flush());
        QCOMPARE(FileText(), QByteArray("; my note\n[General]\nZone=5\nSound=bell.wav\n\n[Sun]\nLatDeg=47\n"));
    }

    // Written with the QSettings-based store of the current release, before it was replaced.
    void currentReleaseFileReadsTheSame()
    {
        const QString fixture = QFINDTESTDATA("fixtures/current-release.ini");
        QVERIFY(!fixture.isEmpty());
        QVERIFY(QFile::copy(fixture, Path()));
        // QFile::copy() takes the permissions along, and a read-only fixture would give a
        // read-only copy. The mode set here is also the one expected after saving.
        QFile::setPermissions(Path(), QFile::ReadOwner | QFile::WriteOwner);
        // Every value is compared as text, so "008" must keep its zeros and "False" must not
        // become 0. The list also holds empty values, a single space, blanks at the ends, a tab,
        // commas and backslashes, the kinds of text that a change of format could lose.
        const Settings values{
            {"Font", "ForeColor", "65535"},
            {"Font", "BackColor", "1"},
            {"Font", "Name", "Liberation Sans"},
            {"Font", "Bold", "True"},
            {"Font", "Size", "9.75"},
            {"Font", "Italic", "False"},
            {"General", "Sound", QStringLiteral("/home/op/My Sounds/R\u00E9veil, loud.wav")},
            {"General", "StartWithWindows", "0"},
            {"General", "Zone", "3"},
            {"General", "Audible", "1"},
            {"General", "AutoSync", "-1"},
            {"General", "AutoSyncHrs", "24"},
            {"General", "SyncSite", "pool.ntp.org"},
            {"General", "LastSync", "3/14/2024 10:45:07 AM"},
            {"General", "InetMinOffset", "-3"},
            {"General", "DayLight", "1"},
            {"Sun", "LatDeg", "47"},
            {"Sun", "LatMin", "22"},
            {"Sun", "LongDeg", "008"},
            {"Sun", "LongMin", "32"},
            {"General", "DefaultInterval", "00:15"},
            {"General", "LogOn", "1"},
            {"General", "LogSafetyOnly", "False"},
            {"General", "Connection", "0"},
            {"General", "UTCRule", "1"},
            {"Alarms", "Count", "3"},
            {"Alarms", "Message 1", "Meet at \"Gate 5\""},
            {"Alarms", "TypeTimer 1", "False"},
            {"Alarms", "Expire 1", "07:30"},
            {"Alarms", "Interval 1", ""},
            {"Alarms", "Repeat 1", "1"},
            {"Alarms", "AlarmSet 1", "True"},
            {"Alarms", "AudioPath 1", ""},
            {"Alarms", "Safety 1", "0"},
            {"Alarms", "LastPosition 1", ""},
            {"Alarms", "Message 2", " Check pumps, valves; report = done"},
            {"Alarms", "TypeTimer 2", "True"},
            {"Alarms", "Expire 2", "10:45"},
            {"Alarms", "Interval 2", "00:15"},
            {"Alarms", "Repeat 2", "1"},
            {"Alarms", "AlarmSet 2", "True"},
            {"Alarms", "AudioPath 2", "C:\\Sounds\\bell.wav"},
            {"Alarms", "Safety 2", "1"},
            {"Alarms", "LastPosition 2", "14:05 Unit 7 at the north gate"},
            {"Alarms", "Message 3", QStringLiteral("Caf\u00E9 break\tthen #2 ")},
            {"Alarms", "TypeTimer 3", "False"},
            {"Alarms", "Expire 3", " "},
            {"Alarms", "Interval 3", ""},
            {"Alarms", "Repeat 3", "0"},
            {"Alarms", "AlarmSet 3", "False"},
            {"Alarms", "AudioPath 3", QStringLiteral("/home/op/Sounds/Glocke \u00FC.wav")},
            {"Alarms", "Safety 3", "0"},
            {"Alarms", "LastPosition 3", ""},
        };
        {
            IniSettingsStore store(Path());
            VerifyReads(store, values);
            QVERIFY(store.Problems().isEmpty());
            // Taken over in the new form at the next save, even with nothing changed.
            QVERIFY(store.Flush());
        }
        const QByteArray text = FileText();
        // No key or heading in the earlier form may remain. Looking for "%20" in the whole text
        // works because none of the values contains it.
        QVERIFY2(!text.contains("%20") && !text.contains("%General"), text.constData());
        // The line breaks in the pattern pin down the whole line, so added quotes or escapes would
        // fail here.
        QVERIFY2(text.contains("\nMessage 1=Meet at \"Gate 5\"\n"), text.constData());
        QVERIFY2(text.contains("\nAudioPath 2=C:\\Sounds\\bell.wav\n"), text.constData());
        // Saving must not widen the permissions of a file that only its owner could read.
        QCOMPARE(Mode(Path()), QFile::ReadOwner | QFile::WriteOwner);
        IniSettingsStore again(Path());
        VerifyReads(again, values);
    }

    void aNewFileHoldsKeysAsNamed()
    {
        // Neither of the two folders exists yet, so Flush() has to create both levels.
        const QString path = folder.filePath(QStringLiteral("new/Veltrane 2/Veltrane 2.ini"));
        {
            IniSettingsStore store(path);
            store.Write("Font", "Size", "9.75");
            store.Write("General", "Zone", "4");
            store.Write("Alarms", "Count", "1");
            store.Write("Alarms", "Message 1", "Call base");
            store.Write("Alarms", "Expire 1", " ");
            QVERIFY(store.Flush());
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Sections and keys appear in the order of their first write, with a blank line between
        // sections and none at the start. A new file uses plain LF.
        QCOMPARE(
            file.readAll(),
            QByteArray(
                "[Font]\nSize=9.75\n\n[General]\nZone=4\n\n[Alarms]\nCount=1\nMessage 1=Call base\nExpire 1=\" \"\n"));
    }

    void unquotedCommaIsKept()
    {
        // QSettings would split an unquoted value at the comma and return a list. Here the text
        // must come back whole.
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
        QTest::newRow("one space") << " ";
        QTest::newRow("quoted as a whole") << "\"all\"";
        // Backslashes that are part of the text: the first two characters are a backslash and an
        // n, and must not come back as a line break.
        QTest::newRow("escapes as text") << "\\n \\\" \\\\";
        // Real control characters, which have to be escaped in the file. A raw line break would
        // end the value early.
        QTest::newRow("tab and line breaks") << "\tone\r\ntwo\n";
        // A percent sign in a value is ordinary text. Decoding it like an earlier key would give
        // "100" and a blank.
        QTest::newRow("percent") << "100%20";
    }
    void textsWithSpecialCharactersRoundTrip()
    {
        QFETCH(QString, text);
        {
            // No file exists at this point, so each row also creates one from nothing.
            IniSettingsStore store(Path());
            store.Write("General", "Sound", text);
            QVERIFY(store.Flush());
        }
        IniSettingsStore store(Path());
        QVERIFY(store.Contains("General", "Sound"));
        QCOMPARE(store.Read("General", "Sound", "<default>"), text);
        // One line end for the heading and one for the key, whatever the text holds. A raw line
        // break in the value would raise the count.
        QCOMPARE(FileText().count('\n'), 2);
    }

    void unreadableFileIsLeftAsItIs_data()
    {
        // Three ways in which something stands at the path but cannot be read as a file. A path
        // with nothing there is a different case and counts as readable.
        QTest::addColumn<QString>("kind");
        QTest::newRow("mode 000") << "mode 000";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a link to nothing") << "dangling link";
    }
    void unreadableFileIsLeftAsItIs()
    {
        QFETCH(QString, kind);
        if (kind == "mode 000") {
            // Permissions do not stop root, so the file would be readable and the checks below
            // would fail.
            if (geteuid() == 0)
                QSKIP("root reads a file of mode 000");
            WriteFile("[General]\nZone=3\n");
            QVERIFY(QFile::setPermissions(Path(), {}));
        } else if (kind == "folder") {
            QVERIFY(QDir().mkpath(Path()));
        } else {
            // The link's target lies in a folder that does not exist, so the link is there while
            // the file behind it is not.
            QVERIFY(QFile::link(folder.filePath(QStringLiteral("gone/target.ini")), Path()));
        }
        IniSettingsStore store(Path());
        QVERIFY(!store.Readable());
        // The single notice has to name the path, so the user can tell which file is meant.
        QCOMPARE(store.Problems().size(), 1);
        QVERIFY2(store.Problems().constFirst().contains(Path()), qPrintable(store.Problems().constFirst()));
        QVERIFY(!store.Contains("General", "Zone"));
        store.Write("General", "Zone", "4");
        // After a failed read the store does not know what the file holds, and saving would
        // replace it unseen. Flush() must therefore refuse and give a reason, even though a value
        // is waiting.
        QVERIFY(!store.Flush());
        QVERIFY(!store.FlushError().isEmpty());

        const QFileInfo info(Path());
        if (kind == "mode 000") {
            // The file has to be made readable again before the test itself can look at its text.
            QFile::setPermissions(Path(), QFile::ReadOwner | QFile::WriteOwner);
            QCOMPARE(FileText(), QByteArray("[General]\nZone=3\n"));
        } else if (kind == "folder") {
            QVERIFY(info.isDir());
        } else {
            QVERIFY(info.isSymLink());
            // Not even the missing folder may have been created on the way to the link's target.
            QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("gone"))));
        }
    }

    void savedThroughALinkWithTheModeKept()
    {
        QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("real"))));
        const QString target = folder.filePath(QStringLiteral("real/settings.ini"));
        {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[General]\nZone=3\n");
        }
        // Group read without read access for others differs from the usual defaults, so a file
        // recreated with a default mode would show up below.
        const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        QVERIFY(QFile::setPermissions(target, mode));
        QVERIFY(QFile::link(target, Path()));
        {
            IniSettingsStore store(Path());
            QCOMPARE(store.Read("General", "Zone", "1"), QStringLiteral("3"));
            store.Write("General", "Zone", "5");
            QVERIFY(store.Flush());
        }
        // Renaming a new file over the given path would replace the link and leave the target with
        // its old text. The save has to go to the file the link points to.
        QVERIFY(QFileInfo(Path()).isSymLink());
        QCOMPARE(QFileInfo(Path()).symLinkTarget(), target);
        QCOMPARE(FileText(), QByteArray("[General]\nZone=5\n"));
        QCOMPARE(Mode(target), mode);
        // Saving must leave no temporary file beside the target.
        QCOMPARE(QDir(folder.filePath(QStringLiteral("real"))).entryList(QDir::Files), QStringList{"settings.ini"});
    }

    void unwritableFileIsReported()
    {
        // A folder cannot be made below a plain file, not even by root.
        QFile blocker(folder.filePath(QStringLiteral("plain-file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        IniSettingsStore store(folder.filePath(QStringLiteral("plain-file/Veltrane 2/Veltrane 2.ini")));
        // A file that does not exist is no read error, so the store opens empty and without
        // complaint. The trouble appears only at Flush(), which has to create the folders.
        QVERIFY(store.Readable());
        store.Write("General", "Zone", "1");
        QVERIFY(!store.Flush());
        QVERIFY(!store.FlushError().isEmpty());
    }
};

// Needs no display, as only a QCoreApplication is created.
QTEST_GUILESS_MAIN(TestIniSettingsStore)
#include "test_inisettingsstore.moc"
