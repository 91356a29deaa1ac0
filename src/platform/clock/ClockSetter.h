#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Sets the computer's clock.
class ClockSetter {
public:
    virtual ~ClockSetter() = default;
    // Nothing when the clock has been set; otherwise why not, in one sentence
    // for the operator (no time service, no permission, the desktop's own time
    // synchronisation in charge, ...).
    virtual std::optional<QString> SetTime(const QDateTime& moment) = 0;
};
