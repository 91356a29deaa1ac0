#pragma once

#include "core/SettingsValues.h"

#include <QStringList>

class ComputerClock;
class MessageBoxes;
class SettingsStore;

// Reads the settings at start-up. A stored text that cannot be converted gives
// way to the key's default; ReportUnreadable names every such key in one message.
class SettingsLoader {
public:
    SettingsLoader(const SettingsStore& store, MessageBoxes& messages, const ComputerClock& clock,
                   SettingsControls& controls);

    // Every key but Zone, with the sound file check.
    void LoadSettings(SettingsValues& values);
    // Zone, read after the zone lists are filled.
    void LoadZone(SettingsValues& values);
    void ReportUnreadable();

private:
    const SettingsStore& store_;
    MessageBoxes& messages_;
    const ComputerClock& clock_;
    SettingsControls& controls_;
    QStringList unreadable_;
};

// The one message that names the settings that could not be read, each line
// made by UnreadableSetting.
QString UnreadableSettingsMessage(const QStringList& lines);
QString UnreadableSetting(const QString& section, const QString& key, const QString& text, const QString& defaultText);

// Writes every key at exit. False when the store could not be written.
bool SaveSettings(const SettingsValues& values, const SettingsControls& controls, SettingsStore& store);
