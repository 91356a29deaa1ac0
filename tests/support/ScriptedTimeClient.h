#pragma once

#include "platform/network/TimeClient.h"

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
    QString RefusalReason() const override { return refusal_; }
    void ReleaseHoldOffs() override { ++releases; }

    // The server's answer arrives (an invalid time: an answer that does not read as one).
    void Answer(const QDateTime& serverTime)
    {
        received_ = serverTime;
        pending = false;
        emit Done(Answered);
    }

    // The server's reply carries no time to trust.
    void Refuse(const QString& reason)
    {
        refusal_ = reason;
        pending = false;
        emit Done(Refused);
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
    int releases = 0;
    bool pending = false;

private:
    QString server_;
    QDateTime received_;
    QString refusal_;
};
