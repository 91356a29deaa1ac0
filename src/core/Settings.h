#pragma once

#include "core/SettingsValues.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <utility>

class ComputerClock;
class MessageBoxes;
class QObject;
class SettingsStore;
class WavePlayer;

// Reads the settings at start-up. A stored text that cannot be converted gives
// way to the key's default; ReportUnreadable names every such key, and whatever
// the store itself could not read, in one notice.
class SettingsLoader {
public:
    // The sound file is checked by the player; what it finds is told while `window` lives.
    SettingsLoader(const SettingsStore& store, MessageBoxes& messages, const ComputerClock& clock,
                   SettingsControls& controls, WavePlayer& player, const QObject* window = nullptr);

    // Every key but Zone. The sound file is checked beside the window thread: one that cannot
    // play turns the sound off, with a notice, once that is known.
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
    WavePlayer& player_;
    const QObject* window_;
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
// A sound file the operator chose in `window`, checked by the player beside the window
// thread: `checked` learns whether it plays; when it does not, the operator is told why.
void CheckChosenSound(WavePlayer& player, MessageBoxes& messages, const QString& path, const QObject* window,
                      const std::function<void(bool plays)>& checked);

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
