#pragma once

#include <QString>
#include <QStringList>

// The per-user settings store: sections of keys holding one text each.
// A key that exists with an empty text reads as empty, not as the default.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual bool Contains(const QString& section, const QString& key) const = 0;
    virtual QString Read(const QString& section, const QString& key, const QString& defaultText) const = 0;
    virtual void Write(const QString& section, const QString& key, const QString& text) = 0;
    // Makes every write so far durable; a failure is reported as false.
    virtual bool Flush() = 0;
    // Why the last Flush failed.
    virtual QString FlushError() const { return {}; }
    // One sentence for each thing of the store that could not be read.
    virtual QStringList Problems() const { return {}; }
    // False when the store itself could not be read: it then reads as empty,
    // so what was recorded about its alarms is not this run's to drop.
    virtual bool Readable() const { return true; }
};
