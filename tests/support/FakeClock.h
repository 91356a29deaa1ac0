#pragma once

#include "platform/clock/ComputerClock.h"

// A computer clock that tests set and advance by hand. Setting it is a change
// of the computer clock; advancing it is time passing, which the steady clock
// and the clock since boot see too; a sleep is time that only the clock since
// boot sees.
class FakeClock final : public ComputerClock {
public:
    explicit FakeClock(QDateTime now = QDateTime(QDate(2026, 1, 6), QTime(13, 5, 42))) : now_(std::move(now)) {}

    QDateTime Now() const override { return now_; }
    qint64 SteadyMs() const override { return steadyMs_; }
    qint64 SinceBootMs() const override { return sinceBootMs_; }
    // Empty unless a test names the zone whose time the process runs on (LocalZone).
    QString ZoneName() const override { return zoneName; }
    void Set(const QDateTime& now) { now_ = now; }
    void AdvanceMs(qint64 ms)
    {
        now_ = now_.addMSecs(ms);
        steadyMs_ += ms;
        sinceBootMs_ += ms;
    }
    void SleepMs(qint64 ms)
    {
        now_ = now_.addMSecs(ms);
        sinceBootMs_ += ms;
    }

    QString zoneName;

private:
    QDateTime now_;
    qint64 steadyMs_ = 0;
    qint64 sinceBootMs_ = 0;
};
