#pragma once

#include "platform/files/RingingRecord.h"

// Test double: the windows waiting for an answer held in memory.
class MemoryRingingRecord final : public RingingRecord {
public:
    RingingRead ReadAtStart() override { return {recorded, damage, keptAs}; }
    bool Write(const QList<RingingAlarm>& windows) override
    {
        if (!failure.isEmpty())
            return false;
        recorded = windows;
        writes += 1;
        return true;
    }
    QString WriteFailure() const override { return failure; }

    QList<RingingAlarm> recorded;
    int writes = 0;
    QString damage; // as a damaged record names itself at start-up
    QString keptAs;
    QString failure; // when set, every write fails for this reason
};
