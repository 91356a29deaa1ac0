/*
 * Plays an NTP server on a local UDP port. Each request is counted and either held or answered at
 * once; an answer is a reply spoiled in one chosen way, followed by a good one if asked for, so a
 * test can see whether a client passes over the first.
 */
#include "support/ScriptedTimeServer.h"

#include <QtEndian>

namespace {

// Builds a 48-byte reply from a request that must be at least as long, since its transmit time is
// read from bytes 40 to 47.
QByteArray Reply(const QByteArray& request, qint64 aheadS, int leap, int mode, int stratum)
{
    QByteArray p(48, '\0');
    // Leap, version 4 and mode share this byte: leap 0 and mode 4 give 0x24.
    p[0] = char((leap << 6) | (4 << 3) | mode);
    p[1] = char(stratum);
    // Stratum 0 marks a kiss-o'-death, whose code stands in the reference ID.
    if (stratum == 0)
        p.replace(12, 4, "DENY");
    const quint64 originate = qFromBigEndian<quint64>(request.constData() + 40);
    // The upper 32 bits of an NTP time are whole seconds, so the shift adds seconds and keeps the
    // fraction.
    const quint64 serverTime = originate + (quint64(aheadS) << 32);
    qToBigEndian<quint64>(originate, p.data() + 24);
    qToBigEndian<quint64>(serverTime, p.data() + 32);
    qToBigEndian<quint64>(serverTime, p.data() + 40);
    return p;
}

} // namespace

ScriptedTimeServer::ScriptedTimeServer(Bad bad, bool thenGood) : bad_(bad), thenGood_(thenGood)
{
    socket_.bind(QHostAddress::LocalHost, 0);
    other_.bind(QHostAddress::LocalHost, 0);
    connect(&socket_, &QUdpSocket::readyRead, this, &ScriptedTimeServer::Receive);
}

QString ScriptedTimeServer::Address() const { return QStringLiteral("127.0.0.1:%1").arg(socket_.localPort()); }

void ScriptedTimeServer::AnswerHeld()
{
    // Cleared first, so requests that come later are answered directly.
    holding_ = false;
    for (const QNetworkDatagram& request : std::exchange(held_, {}))
        Answer(request);
}

void ScriptedTimeServer::Receive()
{
    while (socket_.hasPendingDatagrams()) {
        const QNetworkDatagram request = socket_.receiveDatagram();
        ++requests;
        if (holding_)
            held_ << request;
        else
            Answer(request);
        emit Requested();
    }
}

void ScriptedTimeServer::Answer(const QNetworkDatagram& request)
{
    const QByteArray good = Reply(request.data(), goodAheadS, 0, 4, 2);
    QByteArray bad = Reply(request.data(), BadAheadS, 0, 4, 2);
    QUdpSocket* from = &socket_;
    switch (bad_) {
    case Bad::None:
        bad.clear();
        break;
    case Bad::WrongOriginate:
        // Byte 31 is the lowest of the originate time, so the echo is off by the smallest step.
        bad[31] = char(bad[31] ^ 1);
        break;
    case Bad::ClientMode:
        // Version 4 with mode 3, a client's own mode.
        bad[0] = char(0x23);
        break;
    case Bad::Kiss:
        bad = Reply(request.data(), BadAheadS, 0, 4, 0);
        break;
    case Bad::Leap3:
        bad = Reply(request.data(), BadAheadS, 3, 4, 2);
        break;
    case Bad::Stratum16:
        bad = Reply(request.data(), BadAheadS, 0, 4, 16);
        break;
    case Bad::ZeroReceive: // the offset would come from the transmit time alone, years out
        qToBigEndian<quint64>(0, bad.data() + 32);
        break;
    case Bad::ReceiveAfterTransmit:
        // Receive time becomes one second later than transmit time.
        qToBigEndian<quint64>(qFromBigEndian<quint64>(bad.constData() + 40) + (quint64(1) << 32), bad.data() + 32);
        break;
    case Bad::RootDelay:
        bad[4] = char(0x10); // 4096 s
        break;
    case Bad::RootDispersion:
        bad[9] = char(0x10); // 16 s
        break;
    case Bad::ShortPacket:
        bad.chop(4);
        break;
    case Bad::OtherPort:
        from = &other_;
        break;
    case Bad::NoReply:
        // Leaves before the good reply as well, whatever thenGood_ says.
        return;
    }
    // Empty for Bad::None, where only the good reply can go out.
    if (!bad.isEmpty())
        from->writeDatagram(bad, request.senderAddress(), request.senderPort());
    if (thenGood_)
        socket_.writeDatagram(good, request.senderAddress(), request.senderPort());
}
