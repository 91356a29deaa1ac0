#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <optional>

// Asks a time server for the date and time. One request at a time; its end is
// reported by Done.
class TimeClient : public QObject {
    Q_OBJECT
public:
    // Done's code: the server answered with a usable time, or with a reply
    // that carries no time to trust (RefusalReason says why).
    static constexpr int Answered = 0;
    static constexpr int Refused = 1;

    using QObject::QObject;

    // "host" or "host:port".
    virtual void SetServer(const QString& server) = 0;
    // Sends the request and returns at once, without waiting for the network;
    // the description of the failure when the request cannot be sent. A
    // failure found only later (a server name that is unknown) is StartFailed.
    virtual std::optional<QString> Start() = 0;
    // Abandons the request: an answer that still arrives is dropped.
    virtual void Cancel() = 0;
    // The server's date and time, as of the answer's arrival; invalid unless
    // the last request was answered.
    virtual QDateTime Received() const = 0;
    // Why the last request was refused, in words for the operator.
    virtual QString RefusalReason() const = 0;
    // A server that sent a kiss-o'-death is not asked again (Start fails at
    // once) until this is called, at the next scheduled attempt.
    virtual void ReleaseHoldOffs() = 0;

signals:
    void Done(int errorCode);
    void StartFailed(const QString& description);
};
