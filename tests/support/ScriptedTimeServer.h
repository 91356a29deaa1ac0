#pragma once

#include <QNetworkDatagram>
#include <QObject>
#include <QUdpSocket>

// A time server on loopback that answers each request as the test tells it:
// first a bad reply (unless Bad::None), then (unless told not to) a good one
// whose clock runs goodAheadS seconds ahead of ours, so that a bad reply taken
// for good shows. It counts the requests it receives.
class ScriptedTimeServer final : public QObject {
    Q_OBJECT
public:
    enum class Bad {
        None,
        WrongOriginate,
        ClientMode,
        Kiss,
        Leap3,
        Stratum16,
        ZeroReceive,
        ReceiveAfterTransmit,
        RootDelay,
        RootDispersion,
        ShortPacket,
        OtherPort,
        NoReply
    };
    static constexpr qint64 BadAheadS = -7200;

    explicit ScriptedTimeServer(Bad bad = Bad::None, bool thenGood = true);
    QString Address() const;

    // Requests that come while holding wait for AnswerHeld.
    void Hold() { holding_ = true; }
    void AnswerHeld();

    int requests = 0;
    qint64 goodAheadS = 3600;

signals:
    void Requested();

private:
    void Receive();
    void Answer(const QNetworkDatagram& request);

    Bad bad_;
    bool thenGood_;
    bool holding_ = false;
    QList<QNetworkDatagram> held_;
    QUdpSocket socket_;
    QUdpSocket other_;
};
