#include "sync/SntpPacket.h"

#include <QDateTime>
#include <QtEndian>

namespace {

// Seconds from 1 January 1900 to 1 January 1970.
constexpr std::int64_t UnixEpochInNtp = 2208988800LL;
constexpr std::int64_t NsPerSecond = 1000000000LL;

NtpTimestamp ReadTimestamp(const QByteArray& packet, int at)
{
    return qFromBigEndian<quint64>(packet.constData() + at);
}

// Root delay and dispersion: seconds in the high 16 bits, the fraction in the low 16.
quint32 ReadShort(const QByteArray& packet, int at) { return qFromBigEndian<quint32>(packet.constData() + at); }
QString ShortSeconds(quint32 value) { return QString::number(value / 65536.0, 'f', 1); }
// Beyond 16 s a careful client counts the server as unsynchronised.
constexpr quint32 MaxDistance = 16u << 16;

// The four ASCII letters a kiss-o'-death carries in place of a reference id.
QString KissCode(const QByteArray& packet)
{
    QString code;
    for (const char c : packet.mid(12, 4))
        if (c > ' ' && c < 0x7f)
            code += QLatin1Char(c);
    return code;
}

} // namespace

NtpTimestamp NtpFromUnixNs(std::int64_t unixNs)
{
    const std::int64_t seconds = unixNs / NsPerSecond + UnixEpochInNtp;
    const std::int64_t ns = unixNs % NsPerSecond;
    const std::uint64_t fraction = (std::uint64_t(ns) << 32) / NsPerSecond;
    return (std::uint64_t(seconds) << 32) + fraction;
}

std::int64_t NtpDifferenceNs(NtpTimestamp a, NtpTimestamp b)
{
    const auto units = std::int64_t(b - a); // 2^-32 s, wrapping at the era boundary
    return std::int64_t((__int128(units) * NsPerSecond) >> 32);
}

QByteArray SntpRequest(NtpTimestamp transmit)
{
    QByteArray packet(NtpPacketSize, '\0');
    packet[0] = char(0x23); // leap indicator 0, version 4, mode 3 (client)
    qToBigEndian<quint64>(transmit, packet.data() + 40);
    return packet;
}

SntpReply ReadSntpReply(const QByteArray& datagram, NtpTimestamp ourTransmit)
{
    SntpReply reply;
    const auto notOurs = [&reply](const char* reason) {
        reply.verdict = SntpReply::Verdict::NotOurs;
        reply.reason = QLatin1String(reason);
        return reply;
    };
    const auto refusal = [&reply](const QString& reason, SntpReply::Verdict verdict = SntpReply::Verdict::Refusal) {
        reply.verdict = verdict;
        reply.reason = reason;
        return reply;
    };
    if (datagram.size() < NtpPacketSize)
        return notOurs("short packet");
    const auto first = quint8(datagram[0]);
    const int leap = first >> 6;
    const int version = (first >> 3) & 7;
    const int mode = first & 7;
    const auto stratum = quint8(datagram[1]);
    if (mode != 4)
        return notOurs("not a server reply");
    if (version != 3 && version != 4)
        return notOurs("unknown version");
    if (ReadTimestamp(datagram, 24) != ourTransmit)
        return notOurs("not an answer to our request");
    if (stratum == 0) // the code says why the server will not answer
        return refusal(QStringLiteral("Kiss-o'-death from the server (code %1): it asks not to be asked for now")
                           .arg(KissCode(datagram)),
                       SntpReply::Verdict::Kiss);
    if (leap == 3)
        return refusal(QStringLiteral("The server's clock is not synchronised (leap indicator 3)"));
    if (stratum > 15)
        return refusal(QStringLiteral("The server's clock is not synchronised (stratum %1)").arg(stratum));
    reply.receive = ReadTimestamp(datagram, 32);
    reply.transmit = ReadTimestamp(datagram, 40);
    if (reply.transmit == 0)
        return refusal(QStringLiteral("The reply carries no time"));
    if (reply.receive == 0)
        return refusal(QStringLiteral("The reply carries no time of receipt"));
    if (NtpDifferenceNs(reply.receive, reply.transmit) < 0)
        return refusal(QStringLiteral("The reply was sent before the request was received"));
    // A server this far from its reference clock, or this unsure of it, has no time worth taking.
    if (const quint32 delay = ReadShort(datagram, 4); delay >= MaxDistance)
        return refusal(
            QStringLiteral("The server's clock is too far from its source (root delay %1 s)").arg(ShortSeconds(delay)));
    if (const quint32 dispersion = ReadShort(datagram, 8); dispersion >= MaxDistance)
        return refusal(
            QStringLiteral("The server's clock is too uncertain (root dispersion %1 s)").arg(ShortSeconds(dispersion)));
    reply.verdict = SntpReply::Verdict::Usable;
    return reply;
}

std::optional<QString> ImplausibleServerTime(std::int64_t serverUnixNs, QDate earliest)
{
    const QDateTime server = QDateTime::fromMSecsSinceEpoch(serverUnixNs / 1000000, Qt::UTC);
    if (server.date() >= earliest)
        return std::nullopt;
    return QStringLiteral("The server's time (%1 UTC) lies before this program was built (%2): it cannot be right")
        .arg(server.toString(QStringLiteral("yyyy-MM-dd HH:mm")), earliest.toString(Qt::ISODate));
}

SntpMeasurement Measure(NtpTimestamp t1, NtpTimestamp t2, NtpTimestamp t3, NtpTimestamp t4)
{
    // Each difference is small and signed; halve the sum without overflow.
    const std::int64_t there = NtpDifferenceNs(t1, t2); // T2 - T1
    const std::int64_t back = NtpDifferenceNs(t4, t3);  // T3 - T4
    return {there / 2 + back / 2 + (there % 2 + back % 2) / 2, NtpDifferenceNs(t1, t4) - NtpDifferenceNs(t2, t3)};
}
