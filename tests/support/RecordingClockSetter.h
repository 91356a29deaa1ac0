#pragma once

#include "platform/ClockSetter.h"

#include <QList>

// Test double: records each requested time; the real clock is never touched.
class RecordingClockSetter final : public ClockSetter {
public:
    bool SetTime(const QDateTime& moment) override
    {
        requested << moment;
        return succeeds;
    }
    QList<QDateTime> requested;
    bool succeeds = true;
};
