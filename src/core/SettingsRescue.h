#pragma once

#include <QString>

class MessageBoxes;
class SettingsStore;

// Settings that an earlier run could not save and kept elsewhere are taken back
// before the settings are read, and the operator is told so.
void TakeBackRescuedSettings(SettingsStore& store, MessageBoxes& messages);

// The start-up notice for settings that cannot be saved now, and what that loses.
QString SettingsUnwritableNotice(const QString& reason);
