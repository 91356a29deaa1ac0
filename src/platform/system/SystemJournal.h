#pragma once

#include <QByteArray>
#include <QList>

#include <utility>

// One field of a journal entry: an upper-case name and its value.
using JournalField = std::pair<QByteArray, QByteArray>;

// The computer's own log, where a centre's tools collect every desk's events.
class SystemJournal {
public:
    virtual ~SystemJournal() = default;
    // Hands one entry to the journal. It never blocks, and a journal that is
    // not there (or full) loses the entry without a word: the logbook files
    // remain the record of the desk.
    virtual void Send(const QList<JournalField>& fields) = 0;
};
