#pragma once

#include <QList>
#include <QString>

// An alarm that rang and was not answered yet, as it was when last recorded.
struct RingingAlarm {
    int number = 0; // in the alarm table
    QString message;
    QString expire;

    bool operator==(const RingingAlarm&) const = default;
};

// The ringing, unanswered alarms, kept across runs: whatever ends the program,
// they ring again at its next start.
class RingingRecord {
public:
    virtual ~RingingRecord() = default;
    // Empty when nothing was recorded or the record cannot be read.
    virtual QList<RingingAlarm> Read() const = 0;
    // False when the set could not be kept.
    virtual bool Write(const QList<RingingAlarm>& ringing) = 0;
};
