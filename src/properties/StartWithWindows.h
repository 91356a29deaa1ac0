#pragma once

#include <QString>

class StartupEntry;

// The program's entry in the desktop's start-up group: created when on,
// removed otherwise. target is the running executable. The entry's result
// is not looked at: the operator's choice stands either way.
void ApplyStartWithWindows(bool on, StartupEntry& entry, const QString& target);
