#pragma once

#include "platform/clock/ClockSetter.h"

#include <QDBusConnection>

// Sets the computer clock directly when the process has the right to
// (CAP_SYS_TIME), otherwise through timedated on the system bus, which may
// ask the user to authenticate.
class SystemClockSetter final : public ClockSetter {
public:
    // directFirst false: only the bus is asked (tests point it at a mock).
    explicit SystemClockSetter(QDBusConnection bus = QDBusConnection::systemBus(), bool directFirst = true);
    std::optional<QString> SetTime(const QDateTime& moment) override;

private:
    QDBusConnection bus_;
    bool directFirst_;
};
