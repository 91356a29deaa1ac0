#pragma once

#include "platform/TimeClient.h"

#include <QStringList>

// Test double: records each request and answers when the test says so.
class ScriptedTimeClient final : public TimeClient {
public:
    void SetServer(const QString& server) override { server_ = server; }
    std::optional<QString> Start() override
    {
        started << server_;
        received_ = QDateTime();
        pending = !startError;
        return startError;
    }
    void Cancel() override
    {
        ++cancels;
        pending = false;
    }
    QDateTime Received() const override { return received_; }

    // The server's answer arrives: a valid time, or an invalid one for a reply
    // that carried no usable time.
    void Answer(const QDateTime& serverTime)
    {
        received_ = serverTime;
        pending = false;
        emit Done(serverTime.isValid() ? Answered : Refused);
    }

    // The server's name turns out to be unknown after Start.
    void FailLookup(const QString& description)
    {
        pending = false;
        emit StartFailed(description);
    }

    std::optional<QString> startError;
    QStringList started;
    int cancels = 0;
    bool pending = false;

private:
    QString server_;
    QDateTime received_;
};
