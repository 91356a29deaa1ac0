#pragma once

#include "platform/ComputerClock.h"

// A computer clock that tests set and advance by hand.
class FakeClock final : public ComputerClock {
public:
    explicit FakeClock(QDateTime now = QDateTime(QDate(2026, 1, 6), QTime(13, 5, 42))) : now_(std::move(now)) {}

    QDateTime Now() const override { return now_; }
    void Set(const QDateTime& now) { now_ = now; }
    void AdvanceMs(qint64 ms) { now_ = now_.addMSecs(ms); }

private:
    QDateTime now_;
};
