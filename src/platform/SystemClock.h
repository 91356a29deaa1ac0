#pragma once

#include "platform/ComputerClock.h"

class SystemClock final : public ComputerClock {
public:
    QDateTime Now() const override;
};
