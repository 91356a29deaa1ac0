#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// A window of an alarm that waits for its answer, as it was when last
// recorded: a ringing window, or a safety check-in window.
struct RingingAlarm {
    int number = 0; // in the alarm table
    QString message;
    QString expire;         // a check-in window's: the alarm's expiry when the check-in began
    QString id;             // the alarm's Id; empty in the records of older versions
    QDateTime since;        // a ringing window's displayed minute of its first ring
    QDateTime overdueSince; // when it became overdue; invalid while it is not
    QString location;       // what the window's location box held
    bool checkIn = false;   // a check-in window, not a ringing one

    bool operator==(const RingingAlarm&) const = default;
};

// What start-up finds recorded.
struct RingingRead {
    QList<RingingAlarm> alarms; // what could be read
    QString damage;             // why the record could not be read whole, naming it; empty when it could
    QString keptAs;             // where a damaged record was put aside; empty when it could not be
};

// The windows that wait for an answer, kept across runs: whatever ends the
// program, they are open again at its next start.
class RingingRecord {
public:
    virtual ~RingingRecord() = default;
    // Once, at start-up. A record that cannot be read whole (cut short, not a
    // record, too large, not a file) is put aside under a name of its own,
    // never over an earlier one, and what could be read of it is returned.
    virtual RingingRead ReadAtStart() = 0;
    // Replaces the record; false when it could not be kept.
    virtual bool Write(const QList<RingingAlarm>& windows) = 0;
    // Why the last write failed, naming the record; empty after one that worked.
    virtual QString WriteFailure() const = 0;
};
