#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The last minute the program was seen running (the displayed clock), kept
// across runs so that alarms whose minute passed while it was not running
// can still ring.
class LastRunningRecord {
public:
    virtual ~LastRunningRecord() = default;
    // No value when nothing was recorded or the record cannot be read.
    virtual std::optional<QDateTime> Read() const = 0;
    // Records the minute (seconds dropped) with its offset from UTC, so that
    // the repeated hour as daylight time ends reads back as the instant it
    // was; false when it could not be kept.
    virtual bool Write(const QDateTime& minute) = 0;
    // Why the last write failed, naming the record; empty after one that worked.
    virtual QString WriteFailure() const = 0;
};
