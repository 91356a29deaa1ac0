#pragma once

#include "platform/system/SystemJournal.h"

// Keeps every entry handed to the journal.
class RecordingJournal final : public SystemJournal {
public:
    void Send(const QList<JournalField>& fields) override { entries.append(fields); }
    QList<QList<JournalField>> entries;
};
