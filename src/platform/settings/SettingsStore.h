#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The settings an earlier run could not save, kept elsewhere at its end.
struct RescuedSettings {
    QString path;
    QDateTime kept;
};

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

    // Why the writes of the run could not be saved now (the place cannot be
    // written); empty when they can, or when the store is not to be written anyway.
    virtual QString WriteProblem() const { return {}; }
    // After a Flush that failed: what it could not write, kept elsewhere for the next
    // start. Where it went, or empty when it could not be kept either.
    virtual QString KeepRescueCopy() { return {}; }
    // The copy an earlier run kept, if there is one.
    virtual std::optional<RescuedSettings> RescuedCopy() const { return std::nullopt; }
    // The copy read as the store and written over the settings. False, with the
    // reason, when it could not be read (it then stays where it is); true once it
    // is the store, with notWritten saying why it is not in the settings file yet
    // (the next Flush writes it there, or KeepRescueCopy keeps it again).
    virtual bool TakeBackRescuedCopy(QString& notWritten)
    {
        notWritten = QStringLiteral("this store keeps no copies");
        return false;
    }

    // Whether the key's value is fixed for this desk (by the system-wide settings):
    // it is not to be changed, and writing it changes nothing.
    virtual bool Locked(const QString& /*section*/, const QString& /*key*/) const { return false; }

    // False when the store itself could not be read: it then reads as empty,
    // so what was recorded about its alarms is not this run's to drop.
    virtual bool Readable() const { return true; }
};
