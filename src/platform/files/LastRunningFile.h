#pragma once

#include "platform/files/LastRunningRecord.h"

#include <QString>

// The record as one short line "yyyy-MM-dd HH:mm +hh:mm" (the offset from
// UTC; older records have none and are read as local time) in a file of its
// own, replaced whole once a minute: a killed program loses at most the minute
// it was in. A write that fails removes the record, which could only be older
// than the run.
class LastRunningFile final : public LastRunningRecord {
public:
    explicit LastRunningFile(QString filePath) : path_(std::move(filePath)) {}

    // $XDG_STATE_HOME/Veltrane 2/LastRunning (or ~/.local/state/...).
    static QString UserFilePath();

    std::optional<QDateTime> Read() const override;
    bool Write(const QDateTime& minute) override;
    QString WriteFailure() const override { return failure_; }

private:
    QString path_;
    QString failure_;
};
