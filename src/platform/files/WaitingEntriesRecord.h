#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

// A logbook entry not written yet: the day of the file it belongs to, and its
// line as the writer formed it, without the line end.
struct WaitingLine {
    QDate fileDay;
    QByteArray line;

    bool operator==(const WaitingLine&) const = default;
};

// The logbook entries that wait for their file, kept across runs: whatever ends
// the program, they are written at its next start.
class WaitingEntriesRecord {
public:
    virtual ~WaitingEntriesRecord() = default;
    // Oldest first; empty when nothing waits or the record cannot be read.
    virtual QList<WaitingLine> Read() const = 0;
    // Keeps these, and only these (none: nothing is kept). False when they could
    // not be kept, and WriteFailure() says why.
    virtual bool Write(const QList<WaitingLine>& lines) = 0;
    virtual QString WriteFailure() const = 0;
};
