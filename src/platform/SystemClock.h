/*
 * Joins the wall clock, which may jump when set, with a timer started at construction, so steady
 * readings compare only within one object.
 */
#pragma once

#include "platform/ComputerClock.h"

#include <QElapsedTimer>

class SystemClock final : public ComputerClock {
public:
    SystemClock() { steady_.start(); }
    QDateTime Now() const override;
    qint64 MSecsSinceEpoch() const override;
    qint64 SteadyMs() const override { return steady_.elapsed(); }

private:
    QElapsedTimer steady_;
};
