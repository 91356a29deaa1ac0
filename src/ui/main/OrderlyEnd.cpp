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
    if (state_.SetAlarmCount == 0)
        return true;
    if (!sessionEnding_) {
        const MessageAnswer answer = platform_.messages.Show(
            {QStringLiteral("Exit Veltrane"), QStringLiteral("You have alarms that are set\rDo you wish to continue ?"),
             MessageButtons::YesNo, MessageIcon::Warning, MessageAnswer::No});
        // An end asked for while the question was open has ended the program meanwhile.
        if (unloaded_)
            return true;
        if (answer != MessageAnswer::Yes)
            return false;
    }
    writer_.WriteLogEntry(QStringLiteral("EX"), 0, QStringLiteral("Exit program"), QString(), QString());
    return true;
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
    if (storesLoaded_) {
        const bool settingsSaved = SaveSettings(state_.settings, controls_, platform_.store);
        if (settingsSaved)
            RememberSavedSettings();
        if (!SaveAlarmTable() || !settingsSaved) {
            const QString reason = platform_.store.FlushError();
            const QString kept = platform_.store.KeepRescueCopy();
            platform_.messages.Notice(kept.isEmpty() ? SettingsNotSavedMessage(reason)
                                                     : SettingsRescuedMessage(reason, kept));
        }
        ReportUnsaved(); // a shutdown that waits for the saves may go on
    }
    writer_.CloseTodayLog();
    // The sync window, the hidden properties dialog, ringing windows, notes.
    CloseOwnedWindows(&window_);
    emit Ended();
}
