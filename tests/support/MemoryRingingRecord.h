#pragma once

#include "platform/files/RingingRecord.h"

// Test double: the ringing set held in memory.
class MemoryRingingRecord final : public RingingRecord {
public:
    QList<RingingAlarm> Read() const override { return recorded; }
    bool Write(const QList<RingingAlarm>& ringing) override
    {
        recorded = ringing;
        writes += 1;
        return true;
    }

    QList<RingingAlarm> recorded;
    int writes = 0;
};
