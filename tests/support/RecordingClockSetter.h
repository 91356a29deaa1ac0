#pragma once

#include "platform/clock/ClockSetter.h"

#include <QList>

// Test double: records each requested time; the real clock is never touched.
class RecordingClockSetter final : public ClockSetter {
public:
    std::optional<QString> SetTime(const QDateTime& moment) override
    {
        requested << moment;
        return failure;
    }
    QList<QDateTime> requested;
    std::optional<QString> failure; // the reason every request is refused with
};
