#pragma once

#include <QString>

class MessageBoxes;
class SettingsStore;

// Settings that an earlier run could not save and kept elsewhere: the operator is
// asked, before the settings are read, whether to take them back.
void OfferRescuedSettings(SettingsStore& store, MessageBoxes& messages);

// The start-up notice for settings that cannot be saved now, and what that loses.
QString SettingsUnwritableNotice(const QString& reason);
