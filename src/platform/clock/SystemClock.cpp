#include "platform/clock/SystemClock.h"

#include <QTimeZone>

#include <ctime>

namespace {

qint64 Milliseconds(clockid_t clock)
{
    timespec t{};
    (void)::clock_gettime(clock, &t); // these clocks always exist on Linux
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

} // namespace

QDateTime SystemClock::Now() const { return QDateTime::currentDateTime(); }

qint64 SystemClock::MSecsSinceEpoch() const { return QDateTime::currentMSecsSinceEpoch(); }

qint64 SystemClock::SteadyMs() const { return Milliseconds(CLOCK_MONOTONIC); }

qint64 SystemClock::SinceBootMs() const { return Milliseconds(CLOCK_BOOTTIME); }

// TZ when it is set, else what /etc/localtime names: followed when it changes.
QString SystemClock::ZoneName() const { return QString::fromUtf8(QTimeZone::systemTimeZoneId()); }
