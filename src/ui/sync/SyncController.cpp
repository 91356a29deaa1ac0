/*
 * Decides when a time synchronisation may start and keeps the button's text in step with the
 * schedule. CheckSync tests whether an attempt is due, StartSync holds back attempts that must
 * wait or need the dial-up question, and StartAttempt runs the sync window, whose signals come
 * back here. No due time is stored: the schedule is LastSync plus the interval, so delaying an
 * attempt means moving LastSync. Code that moves it must rebuild the tip afterwards.
 */
#include "ui/sync/SyncController.h"

#include "core/ClockTime.h"
#include "platform/clock/ComputerClock.h"
#include "platform/dialogs/MessageBoxes.h"
#include "platform/network/DialUpCheck.h"
#include "platform/network/TimeClient.h"
#include "program/ProgramState.h"
#include "sync/SyncSchedule.h"
#include "ui/sync/frmAutoSync.h"
#include "ui/sync/frmMessage.h"

namespace {

QString NextSyncTip(const SettingsValues& settings, const ComputerClock& clock)
{
    return QStringLiteral("Next Sync: ") +
        DueTimeText(settings.LastSync, settings.AutoSyncHrs, clock, settings.InetMinOffset);
}

} // namespace

// The main window is the QObject parent and deletes this object, while platform and state are held
// by reference and must outlive it.
SyncController::SyncController(const Platform& platform, ProgramState& state, QWidget& mainWindow)
    : QObject(&mainWindow), platform_(platform), state_(state), mainWindow_(mainWindow)
{
}

void SyncController::CheckSync(SyncCheckMode mode)
{
    const SettingsValues& settings = state_.settings;
    switch (mode) {
    case SyncCheckMode::ShowButton:
        // Only here is the colour taken from SyncOk; the other places replace the tip alone and
        // leave the colour as last reported.
        look_ = {state_.SyncOk, NextSyncTip(settings, platform_.clock)};
        emit ButtonChanged(look_);
        break;
    case SyncCheckMode::StartWhenDue: {
        const std::optional<QDateTime> now = ClockNow(platform_.clock, settings.InetMinOffset);
        if (!now || state_.SyncBusy || !SyncDue(settings.LastSync, settings.AutoSyncHrs, *now))
            break;
        // Without this move LastSync would stay due and the tip would show a time already past.
        if (NextAllowedAttempt(*now)) { // asked the server less than an hour ago
            KeepAnHourApart(*now);
            look_.tip = NextSyncTip(settings, platform_.clock);
            emit ButtonChanged(look_);
            break;
        }
        // A server that sent a kiss-o'-death is asked again at a scheduled attempt only.
        platform_.timeClient.ReleaseHoldOffs();
        StartSync(true);
        break;
    }
    case SyncCheckMode::StartNow:
        StartSync(false);
        break;
    }
}

void SyncController::StartSync(bool automatic)
{
    // The order matters: WaitForTheHour moves LastSync, so it is reached neither during a running
    // attempt nor for the operator's own.
    if (state_.SyncBusy || (automatic && WaitForTheHour()))
        return;
    const bool dialUp = DialUpActive();
    // Only Connection 1 without an active dial-up leads to the question.
    if (state_.settings.Connection != 1 || dialUp) {
        StartAttempt(automatic);
        return;
    }
    if (state_.DialPromptOpen)
        return;
    // Set before asking because the answer arrives by callback; until then a further due check
    // stops at the test above instead of opening a second question.
    state_.DialPromptOpen = true;
    // Asked without waiting: the minute that found the attempt due goes on meanwhile.
    platform_.messages.Ask({ProgramTitle(),
                            QStringLiteral("Internet Dial-Up connection not active.") + QLatin1Char('\r') +
                                QStringLiteral("Proceed to connect?"),
                            MessageButtons::YesNo, MessageIcon::Information, MessageAnswer::Yes, &mainWindow_},
                           [this, automatic](MessageAnswer answer) { DialUpAnswered(answer, automatic); });
}

void SyncController::DialUpAnswered(MessageAnswer answer, bool automatic)
{
    state_.DialPromptOpen = false;
    const SettingsValues& settings = state_.settings;
    if (answer != MessageAnswer::No) {
        StartAttempt(automatic);
        return;
    }
    if (!settings.AutoSync)
        return;
    state_.SyncOk = false;
    // Must precede the message and CheckSync, which both work out the due time from the moved
    // LastSync.
    PostponeSync(15);
    MessageWindow().ShowMessage(
        QStringLiteral("Will try again at: ") +
        DueTimeText(settings.LastSync, settings.AutoSyncHrs, platform_.clock, settings.InetMinOffset));
    CheckSync(SyncCheckMode::ShowButton);
}

void SyncController::StartAttempt(bool automatic)
{
    // Window and connections are made once and reused; connecting again would handle each signal
    // twice.
    if (!autoSync_) {
        autoSync_ = new frmAutoSync(platform_, state_, &mainWindow_);
        connect(autoSync_, &frmAutoSync::PostponeRequested, this, &SyncController::PostponeSync);
        connect(autoSync_, &frmAutoSync::OffsetChanged, this, &SyncController::OffsetChanged);
        connect(autoSync_, &frmAutoSync::Failed, this,
                [this](const QString& message) { MessageWindow().ShowMessage(message); });
        connect(autoSync_, &frmAutoSync::AttemptEnded, this, [this] { CheckSync(SyncCheckMode::ShowButton); });
    }
    autoSync_->AutoUpdate = automatic;
    // Noted before the attempt starts, so a postponement it requests is already measured from this
    // request. The operator's attempts count too.
    lastRequestMs_ = platform_.clock.SteadyMs();
    autoSync_->StartAttempt();
}

void SyncController::PostponeSync(int minutes)
{
    const std::optional<QDateTime> now = ClockNow(platform_.clock, state_.settings.InetMinOffset);
    if (!now)
        return;
    state_.settings.LastSync = PostponedLastSync(*now, minutes);
    KeepAnHourApart(*now);
    look_.tip = NextSyncTip(state_.settings, platform_.clock);
    emit ButtonChanged(look_);
}

std::optional<QDateTime> SyncController::NextAllowedAttempt(const QDateTime& now) const
{
    // Elapsed time comes from the steady clock, so setting the computer's clock does not shorten
    // the hour. With a request 20 minutes ago and 14:20 displayed, the result is 15:00.
    return NextAllowedRequest(lastRequestMs_, platform_.clock.SteadyMs(), now);
}

bool SyncController::WaitForTheHour()
{
    const std::optional<QDateTime> now = ClockNow(platform_.clock, state_.settings.InetMinOffset);
    // With no readable clock there is nothing to wait for, and the attempt goes ahead.
    const std::optional<QDateTime> allowed = now ? NextAllowedAttempt(*now) : std::nullopt;
    if (!allowed)
        return false;
    // The attempt comes as soon as the hour is over.
    state_.settings.LastSync = LastSyncDueAt(*allowed, state_.settings.AutoSyncHrs);
    look_.tip = NextSyncTip(state_.settings, platform_.clock);
    emit ButtonChanged(look_);
    return true;
}

// Sets only a lower limit, leaving a later due time alone, whereas WaitForTheHour puts the attempt
// exactly at the end of the hour.
void SyncController::KeepAnHourApart(const QDateTime& now)
{
    if (const std::optional<QDateTime> allowed = NextAllowedAttempt(now))
        state_.settings.LastSync = LastSyncNotBefore(state_.settings.LastSync, state_.settings.AutoSyncHrs, *allowed);
}

bool SyncController::DialUpActive() const { return platform_.dialUp.DialUpActive(); }

frmMessage& SyncController::MessageWindow()
{
    if (!syncMessage_)
        syncMessage_ = new frmMessage(platform_.messages, &mainWindow_);
    return *syncMessage_;
}
