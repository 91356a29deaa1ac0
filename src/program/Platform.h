#pragma once

#include <QString>

class ClockSetter;
class ComputerClock;
class DialUpCheck;
class Dialogs;
class HelpViewer;
class LastRunningRecord;
class MessageBoxes;
class Notifications;
class Printer;
class RingingRecord;
class SettingsStore;
class TimeClient;
class WaitingEntriesRecord;
class StartupEntry;
class SystemJournal;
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
    QString programFolder; // the executable's folder: the help file lives here
    QString logbookFolder; // holds Logs/: the program folder, or the user's data folder when that cannot be written
    QString scratchFolder; // LogBook.rtf, VeltraneTable.rtf; empty for the current directory
    QString launcher;      // a system install's launcher, which the start-up entry names; empty for none
    ClockSetter& clockSetter;
    const DialUpCheck& dialUp;
    TimeClient& timeClient; // the one request of the sync window
    Printer& printer;
    LastRunningRecord& lastRunning;       // the last minute the program was seen running
    SystemJournal& journal;               // where each logbook entry is also sent
    RingingRecord& ringing;               // the alarms ringing unanswered
    WaitingEntriesRecord& waitingEntries; // logbook entries kept for their file across runs
    Notifications& notifications;         // the desktop's notices, which screen readers speak
};
