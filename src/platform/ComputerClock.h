#pragma once

#include <QDateTime>

// The computer's own clock, read only.
class ComputerClock {
public:
    virtual ~ComputerClock() = default;
    virtual QDateTime Now() const = 0;
};
