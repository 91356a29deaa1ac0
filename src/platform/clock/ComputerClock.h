#pragma once

#include <QDateTime>

// The computer's own clock, read only.
class ComputerClock {
public:
    virtual ~ComputerClock() = default;
    virtual QDateTime Now() const = 0;
    // The same instant as milliseconds since 1970 UTC: no local-time conversion,
    // so the main timer's beat can read it twice a second for next to nothing.
    virtual qint64 MSecsSinceEpoch() const { return Now().toMSecsSinceEpoch(); }
    // Milliseconds on a steady clock that setting the computer clock does not
    // move: only the difference between two readings means anything.
    // It stops while the computer is suspended (CLOCK_MONOTONIC).
    virtual qint64 SteadyMs() const = 0;
    // Milliseconds on a clock that setting the computer clock does not move
    // either, but that runs on through a suspend (CLOCK_BOOTTIME): when it went
    // on further than the steady clock, the computer slept.
    virtual qint64 SinceBootMs() const = 0;
    // The name of the computer's time zone ("Europe/Berlin"); empty when it is not known.
    virtual QString ZoneName() const = 0;
};
