#pragma once

#include "platform/ComputerClock.h"

class SystemClock final : public ComputerClock {
public:
    QDateTime Now() const override;
    qint64 MSecsSinceEpoch() const override;
};
