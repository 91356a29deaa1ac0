#pragma once

#include <QDateTime>

// Sets the computer's clock.
class ClockSetter {
public:
    virtual ~ClockSetter() = default;
    // False when the clock could not be set (no right to, or refused).
    virtual bool SetTime(const QDateTime& moment) = 0;
};
