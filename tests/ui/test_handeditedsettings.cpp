/*
 * Takes settings files as typed by hand through a real start of the main window and an orderly
 * end, then compares three things: the values held, the notice shown and the bytes written back. A
 * table gives each file with its expected values, the parts the notice must name and the lines
 * that may change; a line not listed there has to come back as it was. A last test turns a very
 * large notice into a real window and measures it against the screen.
 */
#include "platform/dialogs/QtMessageBoxes.h"
#include "platform/settings/IniSettingsStore.h"
#include "support/TestEnvironment.h"
#include "ui/main/frmMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <optional>

using Replacements = QList<std::pair<QByteArray, QByteArray>>;
// Needed for the type to serve as a column of test data and be fetched again. The alias also keeps
// the comma inside the pair out of the macros, which would take it as the start of another
// argument.
Q_DECLARE_METATYPE(Replacements)

namespace {

// A value the program holds after start-up, by the name of its key.
QString Loaded(const QString& name, const ProgramState& state, QWidget* window)
{
    // LogOn is read from the check box, so that row also covers the way from the file to the
    // window; the rest comes from the program state. A name not matched here is an alarm field
    // with its number: "Safety 2" gives field "Safety" and alarm 2.
    const SettingsValues& s = state.settings;
    if (name == "Zone")
        return QString::number(s.Zone);
    if (name == "LogOn")
        return Control<QCheckBox>(window, "chkLog")->isChecked() ? "1" : "0";
    if (name == "LatDeg")
        return s.LatDeg;
    if (name == "LongDeg")
        return s.LongDeg;
    const AlarmRecord& a = state.alarms.Alarm(name.section(' ', 1).toInt());
    const QString field = name.section(' ', 0, 0);
    if (field == "Message")
        return a.Message;
    // A field other than Safety or Repeat is taken as TypeTimer, so a new yes/no field in the
    // table needs its own case here.
    const bool yes = field == "Safety" ? a.Safety : field == "Repeat" ? a.Repeat : a.TypeTimer;
    return yes ? "yes" : "no";
}

// The first line of expected that does not stand in written in that order; none when all do.
std::optional<QByteArray> MissingInOrder(const QList<QByteArray>& written, const QList<QByteArray>& expected)
{
    // One pass over both lists; at never goes back. Lines that the program added in between are
    // passed over: A, X, B satisfies A, B, but for B, A the answer is A. Stepping past a match
    // makes a line expected twice need two lines in the file.
    qsizetype at = 0;
    for (const QByteArray& line : expected) {
        while (at < written.size() && written[at] != line)
            ++at;
        if (at == written.size())
            return line;
        ++at;
    }
    return std::nullopt;
}

// The lines that open a section of that name.
qsizetype Headings(QByteArray bytes, const char* section)
{
    // A byte-order mark stands before the first heading and would hide it from startsWith. The
    // names are passed without a closing bracket and matched as prefixes, so a heading with a
    // comment after it counts too.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QList<QByteArray> lines = bytes.split('\n');
    return std::count_if(lines.begin(), lines.end(),
                         [section](const QByteArray& line) { return line.startsWith(section); });
}

} // namespace

// Files as a person edits them by hand, through the real start-up and orderly end:
// what the program then holds, what it names, and what it writes back.
class TestHandEditedSettings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { PinLocale(); }

    void loadedNamedAndWrittenBack_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("loaded");
        QTest::addColumn<QStringList>("named");
        QTest::addColumn<Replacements>("replaced");

        // True and -1 both read as yes and come back as 1. "Timer" is no yes/no value: the default
        // is used, the notice names it, and the line stays in the file as typed.
        QTest::newRow("yes/no fields of alarms")
            << QByteArray(
                   "[Alarms]\nCount=3\nMessage 1=Gate check\nTypeTimer 1=False\nRepeat 1=True\nAlarmSet 1=False\n"
                   "Safety 1=True\nMessage 2=Tank\nRepeat 2=-1\nSafety 2=-1\nMessage 3=Pump\nTypeTimer 3=Timer\n")
            << QStringList{"Safety 1=yes", "Repeat 1=yes", "Safety 2=yes", "Repeat 2=yes", "TypeTimer 3=no"}
            << QStringList{"[Alarms] TypeTimer 3 = \"Timer\" (the default False is used)"}
            << Replacements{{"Repeat 1=True", "Repeat 1=1"},
                            {"Safety 1=True", "Safety 1=1"},
                            {"Repeat 2=-1", "Repeat 2=1"},
                            {"Safety 2=-1", "Safety 2=1"}};

        // Encoding is settled line by line. Message 1 is UTF-8, while the bytes E9 85 of message 2
        // are not and are read as Windows-1252. No replacement is listed, so each line returns in
        // its own bytes.
        QTest::newRow("one line in Windows-1252, byte-order mark and CR LF")
            << QByteArray(
                   "\xEF\xBB\xBF[Alarms]\r\nCount=2\r\nMessage 1=Z\xC3\xBCrich \xE2\x80\x93 Nord, "
                   "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB2\xD0\xB5\xD1\x80\xD0\xBA\xD0\xB0\r\nMessage 2=Caf\xE9\x85\r\n")
            << QStringList{QStringLiteral(
                               "Message 1=Z\u00FCrich \u2013 Nord, \u041F\u0440\u043E\u0432\u0435\u0440\u043A"
                               "\u0430"),
                           QStringLiteral("Message 2=Caf\u00E9\u2026")}
            << QStringList() << Replacements{};

        // Only the line whose key is written with %20 has its backslashes undone, and it comes
        // back in the current form. In the others a backslash is plain text: "2\temp" must not
        // turn into a tab.
        QTest::newRow("an old-style key pasted among current ones")
            << QByteArray("[Alarms]\nCount=4\nMessage 1=Check tank 2\\temp gauge\nMessage 2=Gate 3\\North \\1st floor\n"
                          "Message 3=x\nMessage%204=Pump \\\"B\\\"\n")
            << QStringList{"Message 1=Check tank 2\\temp gauge", "Message 2=Gate 3\\North \\1st floor",
                           "Message 4=Pump \"B\""}
            << QStringList() << Replacements{{"Message%204=Pump \\\"B\\\"", "Message 4=Pump \"B\""}};

        // The text after the semicolon is part of the value, so LogOn is unreadable and falls back
        // to 0. After a heading, as in the next row, a comment does no harm.
        QTest::newRow("a comment after a value")
            << QByteArray("[General]\nLogOn=1 ; turn logging on\nZone=3\n") << QStringList{"LogOn=0", "Zone=3"}
            << QStringList{"[General] LogOn = \"1 ; turn logging on\" (the default 0 is used)"} << Replacements{};

        QTest::newRow("a comment after a heading")
            << QByteArray("[General] ; main settings\nZone=3\nLogOn=1\n") << QStringList{"LogOn=1", "Zone=3"}
            << QStringList() << Replacements{};

        // The first Zone counts, so 2 is loaded and not 5. Both sections stay in the file, the
        // second one unmerged.
        QTest::newRow("a section again at the end")
            << QByteArray("[General]\nZone=2\n[Font]\nName=Arial\n[General]\nZone=5\n") << QStringList{"Zone=2"}
            << QStringList{"Line 5 opens the section [General] a second time (first at line 1)",
                           "Line 6 holds the key Zone of [General] a second time; line 2 counts, with \"2\": "
                           "\"Zone=5\""}
            << Replacements{};

        // Values out of range are still loaded as they stand; the notice gives all four fields
        // together, with the range that each wrong one misses.
        QTest::newRow("coordinates out of range")
            << QByteArray("[Sun]\nLatDeg=200\nLatMin=10\nLongDeg=-20\nLongMin=05\n")
            << QStringList{"LatDeg=200", "LongDeg=-20"}
            << QStringList{"[Sun] LatDeg = \"200\", LatMin = \"10\", LongDeg = \"-20\", LongMin = \"05\": Latitude "
                           "degrees must be between 20 and 80; Longitude degrees must be between 80 and 180."}
            << Replacements{};
    }
    void loadedNamedAndWrittenBack()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, loaded);
        QFETCH(QStringList, named);
        QFETCH(Replacements, replaced);
        TestEnvironment env;
        const QString path = env.folder.filePath("Veltrane 2.ini");
        {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(file);
        }
        IniSettingsStore ini(path);
        auto window = std::make_unique<frmMain>(env.MakePlatform(ini, env.clock), env.state);
        window->Form_Load();
        window->findChild<QTimer*>("tmrMain")->stop();

        // The name is put back before the value, so a failed comparison shows which key was wrong.
        for (const QString& value : loaded)
            QCOMPARE(value.section('=', 0, 0) + '=' + Loaded(value.section('=', 0, 0), env.state, window.get()), value);
        QString notice;
        for (const MessageBoxRequest& box : env.messages.Shown())
            if (box.text.startsWith("Notice - Part of the settings could not be read:"))
                notice = box.text;
        // Checks both ways: a file with nothing to name must not bring up the notice at all.
        QCOMPARE(notice.isEmpty(), named.isEmpty());
        for (const QString& part : named)
            QVERIFY2(notice.contains(part), qPrintable(notice));

        QSignalSpy unloaded(window.get(), &frmMain::Unloaded);
        window->EndSession();
        QTRY_COMPARE(unloaded.count(), 1);

        QFile in(path);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray written = in.readAll();
        const bool crLf = file.contains("\r\n");
        // Each file in the table ends in a line feed, so the last piece is empty and is dropped.
        // With CR LF the CR stays on each line, which is why it is added to both sides of a
        // replacement.
        QList<QByteArray> expected = file.split('\n');
        expected.removeLast();
        for (QByteArray& line : expected)
            for (const auto& [before, after] : replaced)
                if (line == before + (crLf ? "\r" : ""))
                    line = after + (crLf ? "\r" : "");
        QList<QByteArray> lines = written.split('\n');
        QCOMPARE(lines.takeLast(), QByteArray());
        const std::optional<QByteArray> missing = MissingInOrder(lines, expected);
        QVERIFY2(!missing, (missing.value_or("") + " is not in the file as written:\n" + written).constData());
        // A byte-order mark is neither lost nor added, and the loop below asks the same of the
        // line ends, also for lines the program put in.
        QCOMPARE(written.startsWith("\xEF\xBB\xBF"), file.startsWith("\xEF\xBB\xBF"));
        for (const QByteArray& line : lines)
            QVERIFY2(line.endsWith('\r') == crLf, line.constData());
        // Nothing appended a section that the file had.
        for (const char* section : {"[General", "[Alarms", "[Sun", "[Font"})
            QCOMPARE(Headings(written, section), std::max<qsizetype>(1, Headings(file, section)));
    }

    // However much of the file cannot be read, the notice and its OK button stay on the screen.
    void theNoticeFitsTheScreen()
    {
        QByteArray file("[Alarms]\nCount=30\n");
        for (int n = 1; n <= 30; ++n)
            file +=
                QStringLiteral("Safety %1=definitely yes, this one checks the north gate\nTypeTimer %1=Timer of the "
                               "pump house\n")
                    .arg(n)
                    .toUtf8();
        // Each line is one byte from A0 to F9 repeated 70 times, which is not valid UTF-8, and has
        // no equals sign. With the 60 bad alarm values above, that makes far more to report than a
        // screen can hold.
        for (int n = 0; n < 2000; ++n)
            file += QByteArray(70, char(0xA0 + n % 90)) + " junk " + QByteArray::number(n) + '\n';
        TestEnvironment env;
        const QString path = env.folder.filePath("Veltrane 2.ini");
        {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(file);
        }
        IniSettingsStore ini(path);
        auto window = std::make_unique<frmMain>(env.MakePlatform(ini, env.clock), env.state);
        window->Form_Load();
        window->findChild<QTimer*>("tmrMain")->stop();
        // However much there is to name, it arrives as one message.
        QCOMPARE(env.messages.Shown().size(), 1);

        // The test environment only records messages, so the recorded one is handed to the real
        // boxes to get a window that can be measured.
        QtMessageBoxes boxes(env.clock);
        boxes.Tell(env.messages.Shown().first());
        QWidget* shown = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == QLatin1String("frmNotices"))
                shown = window;
        QVERIFY(shown && shown->isVisible());
        // The frame is measured and not just the contents, as a title bar takes up height too.
        const QRect box = shown->frameGeometry();
        const QRect screen = shown->screen()->availableGeometry();
        const QPushButton* button = shown->findChild<QPushButton*>();
        // The button's own geometry is relative to its parent, so its corner is mapped to the
        // screen before the two are compared.
        const QRect ok(button->mapToGlobal(QPoint(0, 0)), button->size());
        QVERIFY(!ok.isEmpty());
        QVERIFY(screen.contains(ok));
        QVERIFY(box.height() <= screen.height());
    }
};

QTEST_MAIN(TestHandEditedSettings)
#include "test_handeditedsettings.moc"
