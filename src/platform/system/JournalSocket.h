#pragma once

#include "platform/system/SystemJournal.h"

#include <QString>

// The journal's native protocol: one datagram per entry on the journal's Unix
// socket, each field "NAME=value\n", or, for a value with a line break,
// "NAME\n", its length as 64-bit little-endian, the value and "\n".
class JournalSocket final : public SystemJournal {
public:
    explicit JournalSocket(QString socketPath = DefaultPath());
    ~JournalSocket() override;
    JournalSocket(const JournalSocket&) = delete;
    JournalSocket& operator=(const JournalSocket&) = delete;

    static QString DefaultPath();
    static QByteArray Datagram(const QList<JournalField>& fields);

    void Send(const QList<JournalField>& fields) override;

private:
    QString socketPath_;
    int fd_ = -1;
};
