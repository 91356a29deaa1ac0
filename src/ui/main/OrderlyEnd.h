#pragma once

#include "alarms/AlarmTable.h"
#include "core/SettingsValues.h"
#include "program/Platform.h"

#include <QObject>

class LogbookWriter;
class QWidget;
class SettingsControls;
struct ProgramState;

// The main window's end: the question when alarms are set, then the settings,
// the alarm table and the logbook saved and every other window closed. An end
// that the session or a signal asks for needs nobody: it ends at once, in
// order, whatever box is open.
class OrderlyEnd final : public QObject {
    Q_OBJECT
public:
    OrderlyEnd(const Platform& platform, ProgramState& state, const SettingsControls& controls, LogbookWriter& writer,
               QWidget& window);

    // Start-up runs between these: an end asked for meanwhile comes once it has finished.
    void LoadStarted() { loading_ = true; }
    void LoadFinished();
    // Settings and alarm table have been read: from now on they may be written back.
    // Settings that cannot be saved now are said once, here.
    void StoresLoaded();
    bool SaveAlarmTable();
    // The settings or the alarm table differ from what start-up ended with or was last written.
    bool UnsavedChanges() const;
    // A save during the run (the quarter hours, before a sleep): a failure is told
    // once, not again until a save has succeeded.
    void SaveAlarmTableDuringRun();

    // Whether the window may unload now; when alarms are set the operator is asked,
    // without waiting, and Yes closes the window again.
    bool Form_QueryUnload();
    void Form_Unload();
    // Log-off, shutdown or a termination signal: the end without a question.
    void EndSession();
    bool Unloaded() const { return unloaded_; }

signals:
    // The end has begun: the beat stops.
    void Stopping();
    // Everything is saved and closed; the program ends.
    void Ended();
    // UnsavedChanges has turned true or false (looked at once a second).
    void UnsavedChanged(bool unsaved);

private:
    void AskExit();
    void StopProgram();
    // What the store holds now, to be compared with memory.
    void WatchUnsaved();
    void RememberSavedSettings();
    void ReportUnsaved();

    const Platform& platform_;
    ProgramState& state_;
    const SettingsControls& controls_;
    LogbookWriter& writer_;
    QWidget& window_;
    bool loading_ = false;
    bool storesLoaded_ = false;
    bool unloaded_ = false;
    bool sessionEnding_ = false; // no one to ask before the end
    bool exitAsked_ = false;     // the exit question is open
    bool exitConfirmed_ = false; // answered Yes
    SettingsValues savedSettings_;
    bool savedLogOn_ = false;
    bool savedLogSafetyOnly_ = false;
    AlarmTableState savedAlarms_;
    bool watching_ = false; // from the end of start-up
    bool reportedUnsaved_ = false;
    bool saveFailureTold_ = false;
};
