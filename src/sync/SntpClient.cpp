/*
 * Asks a time server for the time over UDP without holding up the caller. Start sends at once to a
 * numeric address, or first looks a name up and goes on in HostFound; ReadReplies then judges
 * datagrams until one settles the request, and Finish reports it through Done. A failure to send
 * is returned by Start when no lookup was needed and emitted as StartFailed after one. There is no
 * timeout here: a caller that stops waiting must call Cancel.
 */
#include "sync/SntpClient.h"

#include "core/Version.h"

#include <QHostInfo>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <chrono>

namespace {

std::int64_t UnixNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

// "[::1]:123" gives host ::1 and port 123, while "::1" has more than one colon and is taken whole
// with the default port. A colon with nothing after it is refused. host and port may already be
// changed when the result is false.
bool SplitServer(const QString& server, QString& host, quint16& port)
{
    const QString text = server.trimmed();
    QString portText;
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close < 0)
            return false;
        host = text.mid(1, close - 1);
        const QString rest = text.mid(close + 1);
        if (!rest.isEmpty() && !rest.startsWith(QLatin1Char(':')))
            return false;
        portText = rest.mid(1);
        if (rest.startsWith(QLatin1Char(':')) && portText.isEmpty())
            return false;
    } else if (text.count(QLatin1Char(':')) == 1) {
        host = text.section(QLatin1Char(':'), 0, 0);
        portText = text.section(QLatin1Char(':'), 1);
        if (portText.isEmpty())
            return false;
    } else {
        host = text; // a name, or an IPv6 address without a port
    }
    port = SntpClient::DefaultPort;
    if (!portText.isEmpty()) {
        bool ok = false;
        const uint value = portText.toUInt(&ok);
        if (!ok || value < 1 || value > 65535)
            return false;
        port = quint16(value);
    }
    return !host.isEmpty();
}

SntpClient::SntpClient(QObject* parent, QDate earliest) : TimeClient(parent), earliest_(earliest) {}

QDate SntpClient::BuildDay() { return QDate::fromString(QStringLiteral(VELTRANE_BUILD_DAY), Qt::ISODate); }

void SntpClient::SetServer(const QString& server) { server_ = server; }

std::optional<QString> SntpClient::Start()
{
    // One request at a time: an earlier one is dropped, and Received gives nothing until the new
    // one is answered.
    Cancel();
    answered_ = false;
    refusal_.clear();
    // Keyed by the server text exactly as set; the entry stays until ReleaseHoldOffs.
    if (const auto held = heldOff_.constFind(server_); held != heldOff_.constEnd())
        return QStringLiteral("%1 is not asked again before the next scheduled synchronisation. %2")
            .arg(server_, *held);
    QString host;
    if (!SplitServer(server_, host, peerPort_))
        return QStringLiteral("\"%1\" is not a time server address (host or host:port)").arg(server_);
    const QHostAddress address(host);
    if (!address.isNull())
        return Send(address);
    // A name is looked up in the background: with the network down the
    // resolver can take many seconds, and the clock must go on meanwhile.
    lookupId_ = QHostInfo::lookupHost(host, this, &SntpClient::HostFound);
    return std::nullopt;
}

void SntpClient::HostFound(const QHostInfo& info)
{
    // Cancel resets lookupId_ to -1, so the result of a dropped or replaced lookup no longer
    // matches and starts nothing.
    if (info.lookupId() != lookupId_)
        return;
    lookupId_ = -1;
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
        emit StartFailed(QStringLiteral("%1: %2").arg(info.hostName(), info.errorString()));
        return;
    }
    if (const std::optional<QString> error = Send(info.addresses().constFirst()))
        emit StartFailed(*error);
}

std::optional<QString> SntpClient::Send(const QHostAddress& address)
{
    socket_ = new QUdpSocket(this);
    const bool v6 = address.protocol() == QAbstractSocket::IPv6Protocol;
    // The socket takes the peer's address family, and port 0 lets the system pick a free port.
    if (!socket_->bind(v6 ? QHostAddress::AnyIPv6 : QHostAddress::AnyIPv4, 0)) {
        const QString error = socket_->errorString();
        Cancel();
        return error;
    }
    connect(socket_, &QUdpSocket::readyRead, this, &SntpClient::ReadReplies);
    peer_ = address;
    // Taken just before sending, because it serves twice: as T1 of the measurement and as the
    // value a reply must echo to count as ours.
    sent_ = NtpFromUnixNs(UnixNowNs());
    if (socket_->writeDatagram(SntpRequest(sent_), peer_, peerPort_) != NtpPacketSize) {
        const QString error = socket_->errorString();
        Cancel();
        return error;
    }
    return std::nullopt;
}

// May be called with nothing under way. deleteLater is needed because this also runs inside the
// socket's own readyRead signal, by way of Finish.
void SntpClient::Cancel()
{
    if (lookupId_ >= 0) {
        QHostInfo::abortHostLookup(lookupId_);
        lookupId_ = -1;
    }
    if (!socket_)
        return;
    socket_->disconnect(this);
    socket_->close();
    socket_->deleteLater();
    socket_ = nullptr;
}

QDateTime SntpClient::Received() const
{
    if (!answered_)
        return QDateTime();
    // The server's time at the moment of arrival, not at the moment of this call; the caller adds
    // whatever has passed since.
    const std::int64_t serverNs = receivedUnixNs_ + measurement_.offsetNs;
    return QDateTime::fromMSecsSinceEpoch(serverNs / 1000000);
}

void SntpClient::ReadReplies()
{
    while (socket_ && socket_->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket_->receiveDatagram();
        // Read straight after the datagram, since it becomes T4: a reading 10 ms late would lower
        // the offset by 5 ms.
        const std::int64_t arrivedNs = UnixNowNs();
        // Only the address and port we asked may answer.
        if (datagram.senderPort() != peerPort_ ||
            !QHostAddress(datagram.senderAddress()).isEqual(peer_, QHostAddress::ConvertV4MappedToIPv4))
            continue;
        const SntpReply reply = ReadSntpReply(datagram.data(), sent_);
        if (reply.verdict == SntpReply::Verdict::NotOurs)
            continue;
        if (reply.verdict == SntpReply::Verdict::Refusal || reply.verdict == SntpReply::Verdict::Kiss) {
            Refuse(reply);
            return;
        }
        const SntpMeasurement measurement = Measure(sent_, reply.receive, reply.transmit, NtpFromUnixNs(arrivedNs));
        // Tested before anything is stored, so a refused time leaves the last accepted measurement
        // in place.
        if (const std::optional<QString> implausible =
                ImplausibleServerTime(arrivedNs + measurement.offsetNs, earliest_)) {
            Refuse({SntpReply::Verdict::Refusal, *implausible});
            return;
        }
        measurement_ = measurement;
        receivedUnixNs_ = arrivedNs;
        answered_ = true;
        Finish(Answered);
        return;
    }
}

void SntpClient::Refuse(const SntpReply& reply)
{
    refusal_ = reply.reason;
    // Only a kiss bars the server from later requests; after any other refusal the next Start asks
    // it again.
    if (reply.verdict == SntpReply::Verdict::Kiss)
        heldOff_.insert(server_, reply.reason);
    Finish(Refused);
}

void SntpClient::Finish(int errorCode)
{
    // Cleared before the signal, so that a receiver may call Start from Done without its new
    // request being cancelled here.
    Cancel();
    emit Done(errorCode);
}
