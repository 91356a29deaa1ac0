#pragma once

#include "platform/desktop/XdgAutostart.h"
#include "platform/dialogs/HelpViewer.h"
#include "program/Platform.h"
#include "program/ProgramState.h"
#include "support/FakeClock.h"
#include "support/FixedDialUpCheck.h"
#include "support/MemoryLastRunning.h"
#include "support/MemoryRingingRecord.h"
#include "support/MemorySettingsStore.h"
#include "support/MemoryWaitingEntries.h"
#include "support/RecordingClockSetter.h"
#include "support/RecordingJournal.h"
#include "support/RecordingNotifications.h"
#include "support/RecordingPrinter.h"
#include "support/RecordingWavePlayer.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/ScriptedTimeClient.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class frmAlarm;
class frmMain;

class RecordingHelpViewer final : public HelpViewer {
public:
    void ShowContents(const QString& helpFile) override { opened.append(helpFile); }
    QStringList opened;
};

// A fresh program for one test or benchmark run: in-memory settings, a fake
// clock, scripted message boxes, and a temporary folder that is both the
// program folder and the current directory (holding DefaultAlarm.Wav and
// UrgentAlarm.Wav unless told otherwise).
class TestEnvironment {
public:
    explicit TestEnvironment(bool withDefaultSound = true);
    ~TestEnvironment();

    Platform MakePlatform();
    // The same with another store and clock, such as a real settings file and
    // the computer clock that a benchmark measures against.
    Platform MakePlatform(SettingsStore& otherStore, const ComputerClock& otherClock);
    std::unique_ptr<frmMain> LoadMainWindow();

    MemorySettingsStore store;
    FakeClock clock;
    ScriptedMessageBoxes messages;
    ScriptedDialogs dialogs;
    RecordingHelpViewer help;
    RecordingWavePlayer player;
    RecordingClockSetter clockSetter;
    FixedDialUpCheck dialUp;
    ScriptedTimeClient timeClient;
    RecordingPrinter recordingPrinter;
    Printer* printer = &recordingPrinter; // point elsewhere before loading to print for real
    QTemporaryDir autostartFolder;
    XdgAutostart startup{autostartFolder.path()};
    MemoryLastRunning lastRunning; // nothing recorded: a first run
    RecordingJournal journal;
    MemoryRingingRecord ringing;         // nothing ringing from an earlier run
    MemoryWaitingEntries waitingEntries; // no logbook entry waiting from an earlier run
    RecordingNotifications recordingNotifications;
    Notifications* notifications = &recordingNotifications; // point elsewhere before loading for the desktop's own
    ProgramState state;
    QTemporaryDir folder;
    // Set before loading for a system install, whose logbook and scratch files live
    // elsewhere: empty, the program folder and the current directory.
    QString logbookFolder;
    QString scratchFolder;
    QString launcher;

private:
    QString previousDirectory_;
};

// A control of a window, found by its name; a missing one ends the test run.
template <typename T = QWidget>
T* Control(QObject* window, const QString& name)
{
    T* control = window->findChild<T*>(name);
    if (!control)
        qFatal("no control %s", qPrintable(name));
    return control;
}

// A click on the main window's status bar panel of this key.
void ClickPanel(QWidget* window, const QString& key);
// A click on the button of this name.
void Click(QObject* window, const char* name);

// The main window shown, started on 4 February 2004 at this time, logging every entry.
std::unique_ptr<frmMain> StartLoggedAt(TestEnvironment& env, QTime at);
// One beat of the main window at this time of that day: time has passed to
// it, or the clock was set back to it.
void TickAt(TestEnvironment& env, frmMain& window, QTime at);

// The ringing windows still open, in the order they opened.
QList<frmAlarm*> OpenAlarmWindows(QWidget* main);

// The window takes the keyboard and waits until keys answer it, as a person
// who brings it forward and reads it before typing; false if it never does.
bool ActivateForKeys(QWidget* window);

// en_US names and formats for every test.
void PinLocale();

// Settings in the store as "Section/Key=text".
void WriteStored(TestEnvironment& env, const QStringList& entries);

// One stored alarm: set when it has an expiry time.
struct Stored {
    QString message;
    QString expire;
    int repeat = 0;
    int safety = 0;
    bool timer = false;
    QString interval = {};
};

// The alarm table in the settings store, as the program reads it at start-up.
void Store(TestEnvironment& env, const QList<Stored>& alarms);

// Today's logbook file as written so far.
QByteArray TodaysLog(const TestEnvironment& env);
