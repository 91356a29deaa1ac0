#pragma once

// The adapters a benchmark does not measure. Each records or answers quietly,
// so nothing waits on the operator, a printer, the network or the desktop.
#include "platform/DialUpCheck.h"
#include "platform/HelpViewer.h"
#include "platform/RecordingClockSetter.h"
#include "platform/RecordingPrinter.h"
#include "platform/RecordingWavePlayer.h"
#include "platform/ScriptedDialogs.h"
#include "platform/ScriptedMessageBoxes.h"
#include "platform/ScriptedTimeClient.h"
#include "platform/XdgAutostart.h"
#include "program/Platform.h"

#include <QDir>

class QuietAdapters {
public:
    // folder: the program folder; the start-up entry goes below it too.
    explicit QuietAdapters(const QString& folder)
        : folder_(folder), startup(QDir(folder).filePath(QStringLiteral("autostart")))
    {
    }

    Platform For(SettingsStore& store, const ComputerClock& clock)
    {
        return Platform{store,   clock,   messages,    dialogs, help,       player,
                        startup, folder_, clockSetter, dialUp,  timeClient, printer};
    }

private:
    class SilentHelp final : public HelpViewer {
    public:
        void ShowContents(const QString&) override {}
    };

    QString folder_;

public:
    ScriptedMessageBoxes messages;
    ScriptedDialogs dialogs;
    SilentHelp help;
    RecordingWavePlayer player;
    RecordingClockSetter clockSetter;
    FixedDialUpCheck dialUp;
    ScriptedTimeClient timeClient;
    RecordingPrinter printer;
    XdgAutostart startup;
};
