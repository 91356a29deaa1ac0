#pragma once

#include "platform/files/RingingRecord.h"

// The windows as a small JSON file, replaced whole at each change (a new file
// synced and renamed over the old), so that a kill or a power loss leaves
// either the old record or the new one. Each window is one line of its own,
// so that what is whole of a record cut short can still be read:
//
//   {"ringing":[
//   {"alarm":3,"message":"Unit 7","expire":"06:21","id":"...","since":"2026-01-06T06:21:00-06:00"},
//   ...
//   ],"checkIn":[
//   {"alarm":5,...,"checkIn":true,"location":"worker at km 12"}
//   ]}
//
// Older versions wrote the ringing windows alone, with "alarm", "message" and
// "expire"; they read this one the same way.
class RingingFile final : public RingingRecord {
public:
    explicit RingingFile(QString filePath) : path_(std::move(filePath)) {}

    // Beside the last running minute: $XDG_STATE_HOME/Veltrane 2/Ringing.
    static QString UserFilePath();

    // A damaged record is put aside as Ringing.damaged, or Ringing.damaged.2
    // and on when that name is taken.
    RingingRead ReadAtStart() override;
    bool Write(const QList<RingingAlarm>& windows) override;
    QString WriteFailure() const override { return failure_; }

private:
    // Where the damaged record went; empty, with the reason in problem, when it could not be moved.
    QString PutAside(QString& problem) const;

    QString path_;
    QString failure_;
};
