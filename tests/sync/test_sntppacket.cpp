/*
 * Checks the packet functions alone, with no socket, clock or event loop: making a request,
 * converting times, judging replies and computing the offset. Reply builds a good answer to
 * OurTransmit and spoils it in one chosen way, and the table rows pair each flaw with the verdict
 * and the exact reason expected. Timestamps are 64-bit numbers with whole seconds in the upper
 * half and the fraction in the lower, and they wrap in 2036, so several rows sit right at that
 * edge.
 */
#include "sync/SntpPacket.h"

#include <QDateTime>
#include <QTest>
#include <QtEndian>

namespace {

constexpr std::int64_t Second = 1000000000LL;
// The fraction is not zero (about 0.071 s), so code that loses the lower half or mixes up the byte
// order is noticed.
constexpr NtpTimestamp OurTransmit = (NtpTimestamp(3975000000u) << 32) | 0x12345678u;

// Not every value makes a reply unusable: Version3, Stratum1, Stratum15, RootDelayJustUnder16 and
// Longer mark the limits of what must still be accepted.
enum class Flaw {
    None,
    Short,
    ClientMode,
    Broadcast,
    Version2,
    Version3,
    WrongOriginate,
    Kiss,
    KissUnprintable,
    Leap3,
    Stratum16,
    Stratum1,
    Stratum15,
    ZeroTransmit,
    ZeroReceive,
    ReceiveAfterTransmit,
    RootDelay16,
    RootDelayJustUnder16,
    RootDispersion16,
    RootDispersionHuge,
    Longer
};

// Starts from a sound version 4 server reply of stratum 2, changes the field that the flaw names,
// then writes all fields in network byte order. Flaws of length or of the kiss code have no field
// in the switch or need more than it, and are applied to the finished bytes.
QByteArray Reply(Flaw flaw)
{
    QByteArray p(NtpPacketSize, '\0');
    int leap = 0, version = 4, mode = 4, stratum = 2;
    NtpTimestamp originate = OurTransmit;
    NtpTimestamp transmit = OurTransmit + (NtpTimestamp(5) << 32);
    // 1 << 30 is a quarter of the 32-bit fraction: the server received the request 0.25 s before
    // it answered.
    NtpTimestamp receive = transmit - (NtpTimestamp(1) << 30);
    quint32 rootDelay = 0x00000a00, rootDispersion = 0x00001400; // 0.04 s and 0.08 s
    switch (flaw) {
    case Flaw::ClientMode:
        mode = 3;
        break;
    case Flaw::Broadcast:
        mode = 5;
        break;
    case Flaw::Version2:
        version = 2;
        break;
    case Flaw::Version3:
        version = 3;
        break;
    case Flaw::WrongOriginate:
        // One unit is 1/2^32 s, about a quarter of a nanosecond: the originate timestamp has to
        // match exactly, not nearly.
        originate = OurTransmit + 1;
        break;
    case Flaw::Kiss:
    case Flaw::KissUnprintable:
        stratum = 0;
        break;
    case Flaw::Leap3:
        leap = 3;
        break;
    case Flaw::Stratum16:
        stratum = 16;
        break;
    case Flaw::Stratum1:
        stratum = 1;
        break;
    case Flaw::Stratum15:
        stratum = 15;
        break;
    case Flaw::ZeroTransmit:
        // receive was computed before this and keeps its value, so it is now later than transmit.
        // The expected reason shows that the missing time is reported ahead of the wrong order.
        transmit = 0;
        break;
    case Flaw::ZeroReceive:
        receive = 0;
        break;
    case Flaw::ReceiveAfterTransmit:
        receive = transmit + 1;
        break;
    case Flaw::RootDelay16:
        // Root delay and dispersion have 16 bits of whole seconds and 16 of fraction, so 16u << 16
        // is exactly 16 s, the first value refused. One unit less is about 15.99998 s and still
        // passes.
        rootDelay = 16u << 16;
        break;
    case Flaw::RootDelayJustUnder16:
        rootDelay = (16u << 16) - 1;
        break;
    case Flaw::RootDispersion16:
        rootDispersion = 16u << 16;
        break;
    case Flaw::RootDispersionHuge:
        // Read as a signed number this would be -1 and seem tiny; read as unsigned it is just
        // under 65536 s, which the message rounds to 65536.0.
        rootDispersion = 0xffffffffu;
        break;
    default:
        break;
    }
    // Two bits of leap indicator, three of version, three of mode: 0, 4 and 4 give 0x24, and leap
    // indicator 3 turns that into 0xE4.
    p[0] = char((leap << 6) | (version << 3) | mode);
    p[1] = char(stratum);
    // With stratum 0 the four bytes at offset 12 hold the kiss code in ASCII.
    if (flaw == Flaw::Kiss)
        p.replace(12, 4, "RATE");
    if (flaw == Flaw::KissUnprintable)
        p.replace(12, 4, QByteArray("D\nN\0", 4));
    qToBigEndian<quint32>(rootDelay, p.data() + 4);
    qToBigEndian<quint32>(rootDispersion, p.data() + 8);
    qToBigEndian<quint64>(originate, p.data() + 24);
    qToBigEndian<quint64>(receive, p.data() + 32);
    qToBigEndian<quint64>(transmit, p.data() + 40);
    // One byte under the 48 of the header, the closest that a packet can come to being long
    // enough.
    if (flaw == Flaw::Short)
        p.chop(1);
    if (flaw == Flaw::Longer)
        p.append(20, '\0'); // a key identifier and digest after the header
    return p;
}

} // namespace

// Both enums are used as table columns, which store their values in a QVariant.
Q_DECLARE_METATYPE(Flaw)
Q_DECLARE_METATYPE(SntpReply::Verdict)

class TestSntpPacket : public QObject {
    Q_OBJECT
private slots:
    void requestIsAVersion4ClientPacketWithOurTimestamp()
    {
        const QByteArray request = SntpRequest(OurTransmit);
        QCOMPARE(request.size(), 48);
        // 0x23 is 00 100 011 in bits: no leap warning, version 4, mode 3 for a client.
        QCOMPARE(quint8(request[0]), quint8(0x23));
        QCOMPARE(qFromBigEndian<quint64>(request.constData() + 40), OurTransmit);
        // Together with the first byte and the timestamp this accounts for all 48 bytes, so
        // nothing else about this computer is sent.
        QCOMPARE(request.mid(1, 39), QByteArray(39, '\0'));
    }

    void unixTimeBecomesNtpTime_data()
    {
        QTest::addColumn<qint64>("unixNs");
        QTest::addColumn<quint64>("ntp");
        // NTP counts from 1900 and Unix from 1970: 25567 days of 86400 s lie between, which is
        // 2208988800 s.
        QTest::newRow("the unix epoch") << qint64(0) << quint64(2208988800ULL << 32);
        QTest::newRow("half a second later") << qint64(Second / 2) << quint64((2208988800ULL << 32) | 0x80000000u);
        // 7 February 2036 06:28:16 UTC: the seconds field wraps to 0.
        QTest::newRow("the era wrap") << qint64(2085978496LL * Second) << quint64(0);
    }
    void unixTimeBecomesNtpTime()
    {
        QFETCH(qint64, unixNs);
        QFETCH(quint64, ntp);
        QCOMPARE(NtpFromUnixNs(unixNs), ntp);
    }

    void differencesWrapAcrossTheEra_data()
    {
        QTest::addColumn<qint64>("fromNs");
        QTest::addColumn<qint64>("toNs");
        const qint64 wrap = 2085978496LL * Second;
        QTest::newRow("ordinary") << qint64(1700000000LL * Second) << qint64(1700000000LL * Second + 1500000);
        QTest::newRow("backwards") << qint64(1700000000LL * Second) << qint64(1699999990LL * Second);
        // From 2 s before the wrap to 3.25 s after it is 5.25 s, although the later timestamp is
        // the smaller number. Subtracting modulo 2^64 and reading the result as signed gives that,
        // and a negative value for the row that goes back.
        QTest::newRow("over the 2036 wrap") << wrap - 2 * Second << wrap + 3 * Second + 250000000;
        QTest::newRow("back over the wrap") << wrap + Second << wrap - Second;
    }
    void differencesWrapAcrossTheEra()
    {
        QFETCH(qint64, fromNs);
        QFETCH(qint64, toNs);
        const std::int64_t d = NtpDifferenceNs(NtpFromUnixNs(fromNs), NtpFromUnixNs(toNs));
        // A whole nanosecond is seldom an exact multiple of 1/2^32 s, so converting there and back
        // may be off by one.
        QVERIFY2(std::abs(d - (toNs - fromNs)) <= 1, qPrintable(QString::number(d)));
    }

    // NotOurs is for packets that do not answer this request, Kiss and Refusal for a server that
    // did answer but gives no usable time. The reasons are compared word for word, so a change of
    // wording in the reader has to be made here too.
    void repliesAreChecked_data()
    {
        QTest::addColumn<Flaw>("flaw");
        QTest::addColumn<SntpReply::Verdict>("verdict");
        QTest::addColumn<QString>("reason");
        using V = SntpReply::Verdict;
        QTest::newRow("good") << Flaw::None << V::Usable << QString();
        QTest::newRow("version 3") << Flaw::Version3 << V::Usable << QString();
        QTest::newRow("with a digest") << Flaw::Longer << V::Usable << QString();
        QTest::newRow("short packet") << Flaw::Short << V::NotOurs << "short packet";
        QTest::newRow("client mode") << Flaw::ClientMode << V::NotOurs << "not a server reply";
        QTest::newRow("broadcast mode") << Flaw::Broadcast << V::NotOurs << "not a server reply";
        QTest::newRow("version 2") << Flaw::Version2 << V::NotOurs << "unknown version";
        QTest::newRow("wrong originate") << Flaw::WrongOriginate << V::NotOurs << "not an answer to our request";
        QTest::newRow("kiss of death") << Flaw::Kiss << V::Kiss
                                       << "Kiss-o'-death from the server (code RATE): it asks not to be asked for now";
        QTest::newRow("kiss code with control characters")
            << Flaw::KissUnprintable << V::Kiss
            << "Kiss-o'-death from the server (code DN): it asks not to be asked for now";
        QTest::newRow("leap indicator 3")
            << Flaw::Leap3 << V::Refusal << "The server's clock is not synchronised (leap indicator 3)";
        QTest::newRow("stratum 16") << Flaw::Stratum16 << V::Refusal
                                    << "The server's clock is not synchronised (stratum 16)";
        QTest::newRow("no transmit time") << Flaw::ZeroTransmit << V::Refusal << "The reply carries no time";
        QTest::newRow("stratum 1") << Flaw::Stratum1 << V::Usable << QString();
        QTest::newRow("stratum 15") << Flaw::Stratum15 << V::Usable << QString();
        QTest::newRow("no receive time") << Flaw::ZeroReceive << V::Refusal << "The reply carries no time of receipt";
        QTest::newRow("received after it was sent")
            << Flaw::ReceiveAfterTransmit << V::Refusal << "The reply was sent before the request was received";
        QTest::newRow("root delay 16 s") << Flaw::RootDelay16 << V::Refusal
                                         << "The server's clock is too far from its source (root delay 16.0 s)";
        QTest::newRow("root delay just under 16 s") << Flaw::RootDelayJustUnder16 << V::Usable << QString();
        QTest::newRow("root dispersion 16 s")
            << Flaw::RootDispersion16 << V::Refusal << "The server's clock is too uncertain (root dispersion 16.0 s)";
        QTest::newRow("root dispersion all ones") << Flaw::RootDispersionHuge << V::Refusal
                                                  << "The server's clock is too uncertain (root dispersion 65536.0 s)";
    }
    void repliesAreChecked()
    {
        QFETCH(Flaw, flaw);
        QFETCH(SntpReply::Verdict, verdict);
        QFETCH(QString, reason);
        const SntpReply reply = ReadSntpReply(Reply(flaw), OurTransmit);
        QCOMPARE(reply.verdict, verdict);
        QCOMPARE(reply.reason, reason);
        // The timestamps are compared for usable replies only; the test asks nothing of them after
        // another verdict.
        if (verdict == SntpReply::Verdict::Usable) {
            QCOMPARE(reply.transmit, OurTransmit + (NtpTimestamp(5) << 32));
            QCOMPARE(reply.receive, OurTransmit + (NtpTimestamp(5) << 32) - (NtpTimestamp(1) << 30));
        }
    }

    void aServerTimeBeforeTheBuildIsImplausible_data()
    {
        QTest::addColumn<QDateTime>("server");
        QTest::addColumn<QString>("reason"); // empty: plausible
        QTest::newRow("years after the build") << QDateTime(QDate(2031, 7, 14), QTime(1, 10), Qt::UTC) << QString();
        // The limit is midnight UTC at the start of the build day, and that moment itself still
        // passes. The next row, one minute earlier, does not.
        QTest::newRow("the build day itself") << QDateTime(QDate(2026, 12, 19), QTime(0, 0), Qt::UTC) << QString();
        QTest::newRow("a minute before the build day")
            << QDateTime(QDate(2026, 12, 18), QTime(23, 59), Qt::UTC)
            << "The server's time (2026-12-18 23:59 UTC) lies before this program was built (2026-12-19): it cannot "
               "be right";
        // 1900 lies before the Unix epoch, so this row also passes a negative number of
        // nanoseconds.
        QTest::newRow("the NTP era's start") << QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC)
                                             << "The server's time (1900-01-01 00:00 UTC) lies before this program "
                                                "was built (2026-12-19): it cannot be right";
    }
    void aServerTimeBeforeTheBuildIsImplausible()
    {
        QFETCH(QDateTime, server);
        QFETCH(QString, reason);
        const std::optional<QString> implausible =
            ImplausibleServerTime(server.toMSecsSinceEpoch() * 1000000, QDate(2026, 12, 19));
        QCOMPARE(implausible.value_or(QString()), reason);
    }

    // The offset is the mean of T2 - T1 and T3 - T4, and the round trip is T4 - T1 less the
    // server's own T3 - T2. In the first row that is (600 + 400) / 2 = 500 ms and 300 - 100 = 200
    // ms.
    void offsetAndRoundTripFromTheFourTimestamps_data()
    {
        QTest::addColumn<qint64>("t2");
        QTest::addColumn<qint64>("t3");
        QTest::addColumn<qint64>("t4");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<qint64>("roundTrip");
        // T1 is 100 s in every row; times in milliseconds.
        QTest::newRow("server half a second ahead")
            << qint64(100600) << qint64(100700) << qint64(100300) << qint64(500) << qint64(200);
        QTest::newRow("server 210 s ahead")
            << qint64(310010) << qint64(310012) << qint64(100022) << qint64(210000) << qint64(20);
        QTest::newRow("server behind") << qint64(40001) << qint64(40001) << qint64(100002) << qint64(-60000)
                                       << qint64(2);
    }
    void offsetAndRoundTripFromTheFourTimestamps()
    {
        QFETCH(qint64, t2);
        QFETCH(qint64, t3);
        QFETCH(qint64, t4);
        QFETCH(qint64, offset);
        QFETCH(qint64, roundTrip);
        // Places the small millisecond values at a present-day time, so that they pass through
        // real NTP timestamps.
        const auto at = [](qint64 ms) { return NtpFromUnixNs(1700000000LL * Second + ms * 1000000); };
        const SntpMeasurement m = Measure(at(100000), at(t2), at(t3), at(t4));
        // Each of the four timestamps was rounded on conversion, so up to 2 ns of difference is
        // allowed.
        QVERIFY2(std::abs(m.offsetNs - offset * 1000000) <= 2, qPrintable(QString::number(m.offsetNs)));
        QVERIFY2(std::abs(m.roundTripNs - roundTrip * 1000000) <= 2, qPrintable(QString::number(m.roundTripNs)));
    }
};

// Nothing here needs an event loop, so the tests run without an application object.
QTEST_APPLESS_MAIN(TestSntpPacket)
#include "test_sntppacket.moc"
