#pragma once

#include "platform/files/RingingRecord.h"

// The ringing set as a small JSON file, replaced whole at each change (a new
// file synced and renamed over the old), so that a kill or a power loss leaves
// either the old set or the new one.
class RingingFile final : public RingingRecord {
public:
    explicit RingingFile(QString filePath) : path_(std::move(filePath)) {}

    // Beside the last running minute: $XDG_STATE_HOME/Veltrane 2/Ringing.
    static QString UserFilePath();

    QList<RingingAlarm> Read() const override;
    bool Write(const QList<RingingAlarm>& ringing) override;

private:
    QString path_;
};
