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
    // Done's code: the server answered with a usable time, or refused to.
    static constexpr int Answered = 0;
    static constexpr int Refused = 1;

    using QObject::QObject;

    // "host" or "host:port".
    virtual void SetServer(const QString& server) = 0;
    // Sends the request and returns at once; the description of the failure
    // when the request cannot be sent (for example an unknown host).
    virtual std::optional<QString> Start() = 0;
    // Abandons the request: an answer that still arrives is dropped.
    virtual void Cancel() = 0;
    // The server's date and time, as of the answer's arrival; invalid unless
    // the last request was answered.
    virtual QDateTime Received() const = 0;

signals:
    void Done(int errorCode);
};
