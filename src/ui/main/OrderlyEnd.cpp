#include "ui/main/OrderlyEnd.h"

#include "alarms/AlarmTable.h"
#include "core/Settings.h"
#include "core/SettingsRescue.h"
#include "logbook/LogbookWriter.h"
#include "platform/dialogs/MessageBoxes.h"
#include "platform/settings/SettingsStore.h"
#include "program/ProgramState.h"
#include "ui/widgets/WindowOps.h"

#include <QTimer>
#include <QWidget>

namespace {

constexpr int UnsavedWatchMs = 1000;

} // namespace
#include <utility>

OrderlyEnd::OrderlyEnd(const Platform& platform, ProgramState& state, const SettingsControls& controls,
                       LogbookWriter& writer, QWidget& window)
    : QObject(&window), platform_(platform), state_(state), controls_(controls), writer_(writer), window_(window)
{
}

void OrderlyEnd::LoadFinished()
{
    loading_ = false;
    // What start-up made of the stores counts as saved: from here on a change waits to be saved.
    if (storesLoaded_)
        WatchUnsaved();
    // Asked for while a start-up notice was open: the window is shown first, then ends.
    if (sessionEnding_)
        QMetaObject::invokeMethod(this, &OrderlyEnd::EndSession, Qt::QueuedConnection);
}

void OrderlyEnd::WatchUnsaved()
{
    RememberSavedSettings();
    savedAlarms_ = state_.alarms;
    auto* watch = new QTimer(this);
    watch->setTimerType(Qt::VeryCoarseTimer);
    connect(watch, &QTimer::timeout, this, &OrderlyEnd::ReportUnsaved);
    watch->start(UnsavedWatchMs);
    watching_ = true;
}

void OrderlyEnd::StoresLoaded()
{
    storesLoaded_ = true;
    if (const QString problem = platform_.store.WriteProblem(); !problem.isEmpty()) {
        platform_.messages.Notice(SettingsUnwritableNotice(problem));
        saveFailureTold_ = true; // the quarter hours say it no more
    }
}

bool OrderlyEnd::SaveAlarmTable()
{
    // Before start-up has read the table, writing it would wipe the stored alarms.
    if (!storesLoaded_)
        return true;
    if (!SaveAlarms(state_.alarms, platform_.store))
        return false;
    savedAlarms_ = state_.alarms;
    return true;
}

bool OrderlyEnd::UnsavedChanges() const
{
    return watching_ &&
        (state_.alarms != savedAlarms_ || state_.settings != savedSettings_ || controls_.LogOn() != savedLogOn_ ||
         controls_.LogSafetyOnly() != savedLogSafetyOnly_);
}

void OrderlyEnd::RememberSavedSettings()
{
    savedSettings_ = state_.settings;
    savedLogOn_ = controls_.LogOn();
    savedLogSafetyOnly_ = controls_.LogSafetyOnly();
}

void OrderlyEnd::ReportUnsaved()
{
    const bool unsaved = UnsavedChanges();
    if (unsaved != std::exchange(reportedUnsaved_, unsaved))
        emit UnsavedChanged(unsaved);
}

void OrderlyEnd::SaveAlarmTableDuringRun()
{
    if (SaveAlarmTable()) {
        saveFailureTold_ = false;
        return;
    }
    if (std::exchange(saveFailureTold_, true))
        return;
    platform_.messages.Notice(AlarmsNotSavedMessage(platform_.store.FlushError()));
}

bool OrderlyEnd::Form_QueryUnload()
{
    SaveAlarmTable();
    if (state_.SetAlarmCount == 0 && !exitConfirmed_)
        return true;
    if (!sessionEnding_ && !exitConfirmed_) {
        if (!exitAsked_)
            AskExit();
        // The answer may have come at once; else the window closes when it comes. An end
        // asked for while the question was open has ended the program meanwhile.
        if (!exitConfirmed_)
            return unloaded_;
    }
    writer_.WriteLogEntry(QStringLiteral("EX"), 0, QStringLiteral("Exit program"), QString(), QString());
    return true;
}

void OrderlyEnd::AskExit()
{
    exitAsked_ = true;
    // Asked of the main window alone: the ringing windows stay answerable while it is open.
    platform_.messages.Ask({QStringLiteral("Exit Veltrane"),
                            QStringLiteral("You have alarms that are set\rDo you wish to continue ?"),
                            MessageButtons::YesNo, MessageIcon::Warning, MessageAnswer::No, &window_},
                           [this](MessageAnswer answer) {
                               exitAsked_ = false;
                               if (answer != MessageAnswer::Yes || unloaded_)
                                   return;
                               exitConfirmed_ = true;
                               // Answered after the close that asked: it comes again, now confirmed.
                               window_.close();
                           });
}

void OrderlyEnd::Form_Unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    StopProgram();
}

void OrderlyEnd::EndSession()
{
    sessionEnding_ = true;
    // Whatever box is open answers now, and none opens any more.
    platform_.messages.DismissAllForEnd();
    if (loading_ || unloaded_)
        return;
    if (Form_QueryUnload())
        Form_Unload();
    window_.close();
}

void OrderlyEnd::StopProgram()
{
    emit Stopping();
    QString unsaved; // what could not be saved, and where it was kept instead
    if (storesLoaded_) {
        const bool settingsSaved = SaveSettings(state_.settings, controls_, platform_.store);
        if (settingsSaved)
            RememberSavedSettings();
        if (!SaveAlarmTable() || !settingsSaved) {
            const QString reason = platform_.store.FlushError();
            const QString kept = platform_.store.KeepRescueCopy();
            unsaved = kept.isEmpty() ? SettingsNotSavedMessage(reason) : SettingsRescuedMessage(reason, kept);
        }
        ReportUnsaved(); // a shutdown that waits for the saves may go on
    }
    writer_.CloseTodayLog();
    // The sync window, the hidden properties dialog, ringing windows, notes.
    CloseOwnedWindows(&window_);
    if (unsaved.isEmpty()) {
        emit Ended();
        return;
    }
    // The last word before the program goes: it ends once this has been read.
    platform_.messages.Ask({ProgramTitle(), unsaved}, [this](MessageAnswer) { emit Ended(); });
}
