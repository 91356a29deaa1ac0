#pragma once

#include "core/SettingsValues.h"

#include <QList>
#include <QStringList>

#include <utility>

class ComputerClock;
class MessageBoxes;
class SettingsStore;

// Reads the settings at start-up. A stored text that cannot be converted gives
// way to the key's default; ReportUnreadable names every such key, and whatever
// the store itself could not read, in one notice.
class SettingsLoader {
public:
    SettingsLoader(const SettingsStore& store, MessageBoxes& messages, const ComputerClock& clock,
                   SettingsControls& controls);

    // Every key but Zone, with the sound file check.
    void LoadSettings(SettingsValues& values);
    // With the sound check of LoadSettings: the sound an overdue safety alarm
    // plays, while alarms are heard and escalate. One that cannot play is
    // named; overdue alarms then go on with their own sound.
    void CheckUrgentSound(const SettingsValues& values, const QString& urgentSound);
    // Zone, read after the zone lists are filled.
    void LoadZone(SettingsValues& values);
    // What else start-up could not use (the alarm table's count) joins the notice.
    void AddUnreadable(const QStringList& lines);
    void ReportUnreadable();

private:
    const SettingsStore& store_;
    MessageBoxes& messages_;
    const ComputerClock& clock_;
    SettingsControls& controls_;
    QStringList unreadable_;
};

// The one notice that names what of the settings could not be read or used:
// the store's own problems (a file, its lines), then each key made by UnreadableSetting.
QString UnreadableSettingsMessage(const QStringList& lines);
// why, when given, says what is wrong with the text.
QString UnreadableSetting(const QString& section, const QString& key, const QString& text, const QString& defaultText,
                          const QString& why = QString());

// A sound file that was chosen or is named in the settings and cannot be played, and why.
QString UnplayableSoundMessage(const QString& path, const QString& problem);
// A sound file the operator chose: true when it plays, else the operator is told why.
bool SoundPlays(MessageBoxes& messages, const QString& path);

// The message at exit when the store was not written, for the store's reason.
QString SettingsNotSavedMessage(const QString& reason);
// The same when they could be kept elsewhere for the next start.
QString SettingsRescuedMessage(const QString& reason, const QString& where);
// The message when a save during the run failed, for the store's reason.
QString AlarmsNotSavedMessage(const QString& reason);

// Every key of the sections "Font", "General" and "Sun" as "Section/Key", with its
// default text, in the order they are read; that of LastSync, the moment of reading, empty.
QList<std::pair<QString, QString>> SettingsKeys();

// Writes every key at exit. False when the store could not be written.
bool SaveSettings(const SettingsValues& values, const SettingsControls& controls, SettingsStore& store);
