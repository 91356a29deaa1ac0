#pragma once

#include "platform/network/TimeClient.h"
#include "sync/SntpPacket.h"

#include <QHash>
#include <QHostAddress>

class QHostInfo;
class QUdpSocket;

// A time client speaking SNTP over UDP: one request per Start, answered by
// the first reply from the server asked that passes every check.
class SntpClient final : public TimeClient {
    Q_OBJECT
public:
    static constexpr quint16 DefaultPort = 123;

    // A server time before `earliest` is refused; by default the day the program was built.
    explicit SntpClient(QObject* parent = nullptr, QDate earliest = BuildDay());
    static QDate BuildDay();

    void SetServer(const QString& server) override;
    std::optional<QString> Start() override;
    void Cancel() override;
    QDateTime Received() const override;
    QString RefusalReason() const override { return refusal_; }
    void ReleaseHoldOffs() override { heldOff_.clear(); }

    // Of the last answer: the server's clock minus ours, and the round trip.
    SntpMeasurement LastMeasurement() const { return measurement_; }

private:
    std::optional<QString> Send(const QHostAddress& address);
    void HostFound(const QHostInfo& info);
    void ReadReplies();
    void Refuse(const SntpReply& reply);
    void Finish(int errorCode);

    QString server_;
    int lookupId_ = -1;
    QUdpSocket* socket_ = nullptr;
    QHostAddress peer_;
    quint16 peerPort_ = 0;
    NtpTimestamp sent_ = 0;
    std::int64_t receivedUnixNs_ = 0;
    bool answered_ = false;
    SntpMeasurement measurement_;
    QString refusal_;
    QDate earliest_;
    QHash<QString, QString> heldOff_; // server -> the kiss-o'-death it sent
};

// Splits "host" or "host:port" ("[v6]:port" for an IPv6 address with a port);
// false for an empty host or a port outside 1 to 65535.
bool SplitServer(const QString& server, QString& host, quint16& port);
