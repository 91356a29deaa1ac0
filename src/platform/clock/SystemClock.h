/*
 * Declares clock readings that keep no state of their own, so steady times from two objects can be
 * compared.
 */
#pragma once

#include "platform/clock/ComputerClock.h"

class SystemClock final : public ComputerClock {
public:
    QDateTime Now() const override;
    qint64 MSecsSinceEpoch() const override;
    qint64 SteadyMs() const override;
    qint64 SinceBootMs() const override;
    QString ZoneName() const override;
};
