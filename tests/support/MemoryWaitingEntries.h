#pragma once

#include "platform/files/WaitingEntriesRecord.h"

// Test double: the waiting logbook entries held in memory; a failure can be set.
class MemoryWaitingEntries final : public WaitingEntriesRecord {
public:
    QList<WaitingLine> Read() const override { return kept; }
    bool Write(const QList<WaitingLine>& lines) override
    {
        if (!failure.isEmpty())
            return false;
        kept = lines;
        return true;
    }
    QString WriteFailure() const override { return failure; }

    QList<WaitingLine> kept;
    QString failure; // when set, nothing can be kept, for this reason
};
