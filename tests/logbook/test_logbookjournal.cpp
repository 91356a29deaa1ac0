// Logbook entries reach the system journal: a datagram socket of the test's own
// stands where the journal's socket would be, and what arrives is read with the
// journal's own rules for its native protocol.
#include "core/SettingsValues.h"
#include "logbook/LogbookWriter.h"
#include "platform/system/JournalSocket.h"
#include "support/FakeClock.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Both switches start at logging everything, so a test sets only what it wants to differ. The
// fields are public for that reason, and init() puts the defaults back by assigning a fresh
// object.
class Switches final : public LoggingSwitches {
public:
    bool LogOn() const override { return logOn; }
    bool LogSafetyOnly() const override { return safetyOnly; }
    bool logOn = true;
    bool safetyOnly = false;
};

// A bound datagram socket that plays the journal.
class FakeJournal {
public:
    explicit FakeJournal(const QString& path)
    {
        // Non-blocking, so Receive() can report that nothing came. With a blocking socket, the
        // checks that no datagram arrives would hang instead of passing.
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        // The zeroed structure supplies the NUL after the path, since only the bytes of the name
        // are copied in below.
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        // The result is kept for Bound(), which a test can check before it sends. Binding fails
        // when the path already exists.
        bound_ = ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~FakeJournal() { ::close(fd_); }
    bool Bound() const { return bound_; }

    // The next datagram, or nothing when none waits.
    std::optional<QByteArray> Receive()
    {
        QByteArray buffer(65536, '\0');
        const ssize_t n = ::recv(fd_, buffer.data(), size_t(buffer.size()), 0);
        // A negative count covers an empty queue and any other receive error alike. A datagram of
        // zero length gives an empty array, not nothing.
        if (n < 0)
            return std::nullopt;
        buffer.truncate(n);
        return buffer;
    }

private:
    int fd_ = -1;
    bool bound_ = false;
};

// The fields of a datagram as the journal reads them: "NAME=value\n", or "NAME\n"
// followed by a 64-bit little-endian length, the value and "\n". Anything else
// makes the whole datagram unreadable.
std::optional<QList<JournalField>> ParseDatagram(const QByteArray& datagram)
{
    // An empty datagram parses to an empty list. Only broken framing gives nothing.
    QList<JournalField> fields;
    qsizetype at = 0;
    while (at < datagram.size()) {
        const qsizetype end = datagram.indexOf('\n', at);
        if (end < 0)
            return std::nullopt;
        const QByteArray line = datagram.mid(at, end - at);
        // The first equals sign ends the name, so later ones stay in the value: "MESSAGE=a=b"
        // gives MESSAGE and "a=b".
        const qsizetype equals = line.indexOf('=');
        if (equals >= 0) {
            fields.append({line.left(equals), line.mid(equals + 1)});
            at = end + 1;
            continue;
        }
        if (end + 1 + 8 > datagram.size())
            return std::nullopt;
        quint64 length = 0;
        // The length is stored lowest byte first, so it is built from the last byte back. The
        // quint8 cast keeps bytes from 0x80 up from being sign-extended where char is signed.
        for (int byte = 7; byte >= 0; --byte)
            length = (length << 8) | quint8(datagram[end + 1 + byte]);
        // For MESSAGE with the 9-byte value "two\nlines", end is 7, the length fills bytes 8 to
        // 15, the value starts at 16, its closing newline is byte 25 and the next field starts at
        // 26. The length does not count that newline.
        const qsizetype value = end + 1 + 8;
        if (value + qsizetype(length) + 1 > datagram.size() || datagram[value + qsizetype(length)] != '\n')
            return std::nullopt;
        fields.append({line, datagram.mid(value, qsizetype(length))});
        at = value + qsizetype(length) + 1;
    }
    return fields;
}

// Gives the first field of that name. The marker for a missing one keeps it apart from a field
// sent with an empty value, which a test below expects.
QByteArray Field(const QList<JournalField>& fields, const QByteArray& name)
{
    for (const auto& [n, value] : fields)
        if (n == name)
            return value;
    return "<absent>";
}

} // namespace

class TestLogbookJournal : public QObject {
    Q_OBJECT

    QTemporaryDir folder;
    // Expected values below follow from this moment: the date 3/4/2026, the time 01:05 and the
    // file name 20260304.log. Change them together.
    FakeClock clock{QDateTime(QDate(2026, 3, 4), QTime(1, 5, 30))};
    SettingsValues settings;
    Switches switches;
    ScriptedMessageBoxes messages;

    // Both ends use this path: the FakeJournal binds it and the JournalSocket sends to it, so the
    // journal has to be built before anything is sent.
    QString SocketPath() const { return folder.filePath(QStringLiteral("journal.socket")); }

private slots:
    void initTestCase()
    {
        PinLocale();
        settings.InetMinOffset = QStringLiteral("0");
    }
    // Runs before each test function and each data row. Closing a bound socket leaves its file
    // behind, and the next bind would fail on it. The settings are reset because a data-driven
    // test changes them.
    void init()
    {
        QFile::remove(SocketPath());
        settings.LogToJournal = true;
        switches = Switches();
    }

    void datagramsFrameEveryValue_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("plain") << QByteArray("Alarm Expired for ");
        QTest::newRow("empty") << QByteArray();
        // A newline inside the value cannot travel as "NAME=value\n", so this row needs the form
        // with a length.
        QTest::newRow("line break") << QByteArray("two\nlines");
        QTest::newRow("equals sign") << QByteArray("a=b");
        QTest::newRow("UTF-8") << QString::fromUtf8("Zürich – Nord, Проверка").toUtf8();
    }
    void datagramsFrameEveryValue()
    {
        QFETCH(QByteArray, value);
        FakeJournal journal(SocketPath());
        QVERIFY(journal.Bound());
        // The second field shows that the first ended where it should, as a wrong length would
        // shift it. Receive() does not wait, so the datagram must be queued by the time Send()
        // returns.
        JournalSocket(SocketPath()).Send({{"MESSAGE", value}, {"VELTRANE_CODE", "EA"}});
        const std::optional<QByteArray> datagram = journal.Receive();
        QVERIFY(datagram);
        const auto fields = ParseDatagram(*datagram);
        QVERIFY(fields);
        QCOMPARE(*fields, (QList<JournalField>{{"MESSAGE", value}, {"VELTRANE_CODE", "EA"}}));
    }

    void eachEntryArrivesWithItsFields()
    {
        FakeJournal journal(SocketPath());
        JournalSocket sender(SocketPath());
        // The writer gets a pointer to the sender, so the sender is declared first and outlives
        // it.
        LogbookWriter writer(folder.path(), clock, settings, switches, messages, &sender);
        writer.OpenTodayLog();
        writer.WriteLogEntry(QStringLiteral("EA"), 1, QStringLiteral("Alarm Expired for "),
                             QStringLiteral("Lone worker check"), QString());
        const std::optional<QByteArray> datagram = journal.Receive();
        QVERIFY(datagram);
        const auto fields = ParseDatagram(*datagram);
        QVERIFY(fields);
        // The leading, alarm and trailing texts joined with nothing added; the space comes from
        // the end of the leading text.
        QCOMPARE(Field(*fields, "MESSAGE"), QByteArray("Alarm Expired for Lone worker check"));
        QCOMPARE(Field(*fields, "SYSLOG_IDENTIFIER"), QByteArray("veltrane"));
        QCOMPARE(Field(*fields, "PRIORITY"), QByteArray("5"));
        QCOMPARE(Field(*fields, "VELTRANE_CODE"), QByteArray("EA"));
        QCOMPARE(Field(*fields, "VELTRANE_SAFETY"), QByteArray("1"));
        QCOMPARE(Field(*fields, "VELTRANE_LEADING_TEXT"), QByteArray("Alarm Expired for "));
        QCOMPARE(Field(*fields, "VELTRANE_ALARM_MESSAGE"), QByteArray("Lone worker check"));
        // The field must be present though empty: a missing one would read "<absent>" and fail.
        QCOMPARE(Field(*fields, "VELTRANE_TRAILING_TEXT"), QByteArray());
        // Month first and without leading zeros, while the time below is padded and drops its 30
        // seconds.
        QCOMPARE(Field(*fields, "VELTRANE_DATE"), QByteArray("3/4/2026"));
        QCOMPARE(Field(*fields, "VELTRANE_TIME"), QByteArray("01:05"));
        QCOMPARE(Field(*fields, "VELTRANE_DESK"), QSysInfo::machineHostName().toUtf8());
        QVERIFY(!journal.Receive()); // one datagram per entry
    }

    // What the logbook leaves out, the journal never sees; and the setting turns it off.
    void onlyWrittenEntriesWhileTheSettingIsOn_data()
    {
        QTest::addColumn<bool>("logToJournal");
        QTest::addColumn<bool>("logOn");
        QTest::addColumn<bool>("safetyOnly");
        QTest::addColumn<int>("safety");
        QTest::addColumn<bool>("sent");
        QTest::newRow("logging everything") << true << true << false << 0 << true;
        // This row and the next use a safety entry, to show that either switch being off holds
        // back even those.
        QTest::newRow("LogToJournal off") << false << true << false << 1 << false;
        QTest::newRow("logging off") << true << false << false << 1 << false;
        QTest::newRow("safety only, a safety entry") << true << true << true << 1 << true;
        QTest::newRow("safety only, another entry") << true << true << true << 0 << false;
    }
    void onlyWrittenEntriesWhileTheSettingIsOn()
    {
        QFETCH(bool, logToJournal);
        QFETCH(bool, logOn);
        QFETCH(bool, safetyOnly);
        QFETCH(int, safety);
        QFETCH(bool, sent);
        settings.LogToJournal = logToJournal;
        switches.logOn = logOn;
        switches.safetyOnly = safetyOnly;
        FakeJournal journal(SocketPath());
        JournalSocket sender(SocketPath());
        LogbookWriter writer(folder.path(), clock, settings, switches, messages, &sender);
        writer.OpenTodayLog();
        writer.WriteLogEntry(QStringLiteral("SA"), std::int16_t(safety), QStringLiteral("Alarm set for "),
                             QStringLiteral("Yard"), QStringLiteral(", expires at 01:20"));
        QCOMPARE(journal.Receive().has_value(), sent);
    }

    // A journal that is not there, or does not read, costs entries, never the writer's time:
    // the logbook file gets every one.
    void aMissingOrFullJournalNeverHoldsTheLogbook()
    {
        FakeJournal journal(SocketPath()); // bound, and never read
        JournalSocket full(SocketPath());
        JournalSocket missing(folder.filePath(QStringLiteral("no-journal.socket")));
        LogbookWriter toFull(folder.path(), clock, settings, switches, messages, &full);
        toFull.OpenTodayLog();
        const QByteArray padding(2000, 'x');
        // About 4 MB goes to a socket nobody reads, far more than its queue takes by default. A
        // send that waited for room would never return, and the test would hang here.
        for (int i = 0; i < 2000; ++i)
            toFull.WriteLogEntry(QStringLiteral("NT"), 0, QString::fromLatin1(padding), QString(), QString());
        // Same folder and clock, so this writer opens the same day's file, and must add to it
        // without dropping the first writer's entries.
        LogbookWriter toMissing(folder.path(), clock, settings, switches, messages, &missing);
        toMissing.OpenTodayLog();
        toMissing.WriteLogEntry(QStringLiteral("NT"), 0, QStringLiteral("last"), QString(), QString());
        QFile day(folder.filePath(QStringLiteral("Logs/20260304.log")));
        QVERIFY(day.open(QIODevice::ReadOnly));
        // 2000 entries from the first writer and one from the second. The folder is shared by all
        // tests, so the file may also hold their EA and SA entries; only this test writes NT. Both
        // writers are still open, so entries must reach the file without waiting for a close.
        QCOMPARE(day.readAll().count("\"NT\""), 2001);
        QVERIFY(messages.Shown().isEmpty());
    }
};

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestLogbookJournal)
#include "test_logbookjournal.moc"
