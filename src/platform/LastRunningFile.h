#pragma once

#include "platform/LastRunningRecord.h"

#include <QString>

// The record as one short line "yyyy-MM-dd HH:mm" in a file of its own,
// replaced whole once a minute: a killed program loses at most the minute it
// was in, and a failed write leaves the minute before.
class LastRunningFile final : public LastRunningRecord {
public:
    explicit LastRunningFile(QString filePath) : path_(std::move(filePath)) {}

    // $XDG_STATE_HOME/Veltrane 2/LastRunning (or ~/.local/state/...).
    static QString UserFilePath();

    std::optional<QDateTime> Read() const override;
    bool Write(const QDateTime& minute) override;

private:
    QString path_;
};
