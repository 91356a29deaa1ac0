#pragma once

#include "platform/files/WaitingEntriesRecord.h"

// The waiting entries as a text file, one "yyyymmdd line" a line, replaced whole
// at each change. It is kept beside the settings, or in the runtime folder when
// the settings folder cannot be written; the other place's copy is then removed.
class WaitingEntriesFile final : public WaitingEntriesRecord {
public:
    WaitingEntriesFile(QString besideSettings, QString inRuntimeFolder);

    // "Logbook waiting" beside the settings file, and in $XDG_RUNTIME_DIR/Veltrane 2
    // (none when the runtime folder is not set).
    static WaitingEntriesFile ForSettingsFile(const QString& settingsFile);

    QList<WaitingLine> Read() const override;
    bool Write(const QList<WaitingLine>& lines) override;
    QString WriteFailure() const override { return failure_; }

private:
    QString besideSettings_;
    QString inRuntimeFolder_; // empty: none
    QString failure_;
};
