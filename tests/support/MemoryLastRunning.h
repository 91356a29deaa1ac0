#pragma once

#include "platform/LastRunningRecord.h"

// Test double: the record held in memory, set and read by the test.
class MemoryLastRunning final : public LastRunningRecord {
public:
    std::optional<QDateTime> Read() const override { return recorded; }
    bool Write(const QDateTime& minute) override
    {
        recorded = QDateTime(minute.date(), QTime(minute.time().hour(), minute.time().minute()));
        writes += 1;
        return true;
    }

    std::optional<QDateTime> recorded;
    int writes = 0;
};
