#pragma once

#include <QString>

class ClockSetter;
class ComputerClock;
class DialUpCheck;
class Dialogs;
class HelpViewer;
class LastRunningRecord;
class MessageBoxes;
class Printer;
class RingingRecord;
class SettingsStore;
class TimeClient;
class StartupEntry;
class WavePlayer;

// The adapters the program works through; main hands in the real ones, tests their doubles.
struct Platform {
    SettingsStore& store;
    const ComputerClock& clock;
    MessageBoxes& messages;
    Dialogs& dialogs;
    HelpViewer& help;
    WavePlayer& player;
    StartupEntry& startup; // the desktop's start-up group
    QString programFolder; // Logs/ and the help file live here
    ClockSetter& clockSetter;
    const DialUpCheck& dialUp;
    TimeClient& timeClient; // the one request of the sync window
    Printer& printer;
    LastRunningRecord& lastRunning; // the last minute the program was seen running
    RingingRecord& ringing;         // the alarms ringing unanswered
};
