#pragma once

#include "platform/files/LastRunningRecord.h"

// Test double: the record held in memory, set and read by the test.
class MemoryLastRunning final : public LastRunningRecord {
public:
    std::optional<QDateTime> Read() const override { return recorded; }
    bool Write(const QDateTime& minute) override
    {
        writes += 1;
        if (!failure.isEmpty())
            return false;
        const QTime t = minute.time();
        recorded = minute.addMSecs(-(t.second() * 1000 + t.msec()));
        return true;
    }
    QString WriteFailure() const override { return failure; }

    std::optional<QDateTime> recorded;
    int writes = 0;
    QString failure; // set: every write fails for this reason
};
