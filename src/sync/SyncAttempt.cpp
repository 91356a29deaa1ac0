/*
 * Carries one request for the time through to its end and applies the answer to the computer
 * clock, or to its seconds and a stored offset in minutes. Start sets the time client and a minute
 * timer going; an answer, a failure, the timeout or Cancel then leads to End. running_ covers only
 * the wait for the network, so signals that come after it is cleared are dropped. state_.SyncBusy
 * lasts longer, through any question to the operator, until End.
 */
#include "sync/SyncAttempt.h"

#include "core/ClockTime.h"
#include "core/DateTexts.h"
#include "platform/clock/ClockSetter.h"
#include "platform/clock/ComputerClock.h"
#include "platform/dialogs/MessageBoxes.h"
#include "platform/network/TimeClient.h"
#include "program/ProgramState.h"
#include "sync/SyncSchedule.h"

#include <QTimer>

namespace {

constexpr int TimeoutTickMs = 60000;

} // namespace

// platform and state are kept by reference and must outlive this object.
SyncAttempt::SyncAttempt(const Platform& platform, ProgramState& state, QObject* parent)
    : QObject(parent), platform_(platform), state_(state), Timer1(new QTimer(this))
{
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, &SyncAttempt::TimeoutTick);
    connect(&platform_.timeClient, &TimeClient::Done, this, &SyncAttempt::Done);
    connect(&platform_.timeClient, &TimeClient::StartFailed, this, &SyncAttempt::StartFailed);
}

void SyncAttempt::Start(bool automatic)
{
    automatic_ = automatic;
    state_.SyncOk = false;
    state_.SyncBusy = true;
    ticks_ = 0;
    Timer1->start(TimeoutTickMs);
    // Set before the request goes out: Start of the client can fail at once, and StartFailed
    // ignores errors while running_ is false.
    running_ = true;

    TimeClient& Time1 = platform_.timeClient;
    Time1.SetServer(state_.settings.SyncSite);
    if (const std::optional<QString> error = Time1.Start())
        StartFailed(*error);
}

// Reached by the client's signal after a lookup, or directly from Start. SyncOk is still false
// from Start, and only an automatic attempt with AutoSync on is postponed.
void SyncAttempt::StartFailed(const QString& error)
{
    if (!running_) // the lookup of a request that was cancelled or timed out
        return;
    running_ = false;
    emit Failed(QStringLiteral("Syncronization not completed because of the following error: ") +
                QStringLiteral("\r\r") + error + QStringLiteral("\r\r") +
                QStringLiteral("Please check your Internet connection or clock site"));
    if (state_.settings.AutoSync && automatic_)
        emit PostponeRequested(15);
    End();
}

void SyncAttempt::Done(int errorCode)
{
    if (!running_) // the answer to a request that was cancelled or timed out
        return;
    if (errorCode == TimeClient::Refused) {
        EndFailed(QStringLiteral("Reply from site refused.") + QLatin1Char('\r') +
                  platform_.timeClient.RefusalReason());
        return;
    }
    running_ = false;
    // The answer is here: no timeout may end the attempt while the operator is asked.
    Timer1->stop();
    // An invalid time ends the attempt without a message, SyncOk staying false.
    const QDateTime t = platform_.timeClient.Received();
    if (t.isValid())
        ApplyAnswer(t, platform_.clock.SteadyMs());
    else
        End();
}

void SyncAttempt::ApplyAnswer(const QDateTime& t, qint64 repliedAtMs)
{
    if (!ChangeToAsk(t)) {
        SetFromAnswer(t, repliedAtMs);
        return;
    }
    // The window that shows the attempt waits for the answer; the rest of the program goes on.
    platform_.messages.Ask({ProgramTitle(),
                            QStringLiteral("Time difference is greater than 5 minutes.") + QLatin1Char('\r') +
                                QStringLiteral("Press OK to accept. If you are connected to") + QLatin1Char('\r') +
                                QStringLiteral("network press Cancel to avoid potential connection") +
                                QLatin1Char('\r') + QStringLiteral("problems."),
                            MessageButtons::OkCancel, MessageIcon::Warning, MessageAnswer::Ok, parent()},
                           [this, t, repliedAtMs](MessageAnswer answer) {
                               // Only Cancel declines; any other answer applies the time. t and
                               // repliedAtMs are captured by value because the answer can come
                               // after ApplyAnswer has returned.
                               if (answer == MessageAnswer::Cancel) // declined: the attempt ends, not achieved
                                   End();
                               else
                                   SetFromAnswer(t, repliedAtMs);
                           });
}

void SyncAttempt::SetFromAnswer(const QDateTime& t, qint64 repliedAtMs)
{
    SettingsValues& settings = state_.settings;
    // Both readings come from the same steady clock: a reply at 1000 ms accepted at 31000 ms moves
    // the server's time on by 30 seconds.
    const ComputerClock& clock = platform_.clock;
    // The question may have been open a while: the server's time has moved on since the reply.
    const QDateTime serverNow = t.addMSecs(clock.SteadyMs() - repliedAtMs);
    std::optional<QString> notSet;
    if (settings.AutoSync) {
        notSet = SetComputerClock(SecondsAligned(clock.Now(), serverNow));
        // The whole minutes come from the server whether or not its seconds could be set.
        settings.InetMinOffset = QString::number(MinuteBoundaries(clock.Now(), serverNow));
        emit OffsetChanged();
    } else {
        notSet = SetComputerClock(TimeOfDaySet(clock.Now(), serverNow));
    }
    if (notSet) {
        QString text = QStringLiteral("The computer's clock was not set.") + QLatin1Char('\r') + *notSet;
        if (settings.AutoSync)
            text += QLatin1Char('\r') +
                QStringLiteral("The minutes of difference are kept; the clock may be up to a minute off.");
        EndFailed(text);
        return;
    }
    // Emitted before SyncOk and LastSync change, so a directly connected receiver still sees their
    // old values; the new ones are in place by Ended. LastSync keeps the time of the reply, not
    // the time after the question.
    emit TimeSet();
    state_.SyncOk = true;
    settings.LastSync = GeneralDateText(t);
    End();
}

std::optional<QString> SyncAttempt::SetComputerClock(const QDateTime& moment)
{
    // The result is the reason for a failure, or nothing on success; a failed setting leaves the
    // recorded moment as it was.
    std::optional<QString> notSet = platform_.clockSetter.SetTime(moment);
    if (!notSet)
        state_.OwnClockSetAtMs = platform_.clock.SteadyMs();
    return notSet;
}

bool SyncAttempt::ChangeToAsk(const QDateTime& t) const
{
    const ComputerClock& clock = platform_.clock;
    // The computer clock's time of day is set; the internet clock moves the displayed date and time.
    const int d = state_.settings.AutoSync
        ? MinuteBoundaries(ClockNow(clock, state_.settings.InetMinOffset).value_or(clock.Now()), t)
        : MinuteBoundaries(clock.Now().time(), t.time());
    return d > 5 || d < -5;
}

void SyncAttempt::TimeoutTick()
{
    ticks_ += 1;
    const SettingsValues& settings = state_.settings;
    // With Connection 0 the first tick, after one minute, ends the attempt; with any other value
    // it takes the fourth.
    if (!((settings.Connection == 0 && ticks_ >= 1) || ticks_ >= 4))
        return;
    // The client is stopped first, so no answer can arrive for an attempt already reported as
    // failed.
    platform_.timeClient.Cancel();
    EndFailed(QStringLiteral("Unable to connect to site.") + QLatin1Char('\r') +
              QStringLiteral("Check site address or Intenet connection"));
}

void SyncAttempt::EndFailed(QString text)
{
    const SettingsValues& settings = state_.settings;
    running_ = false;
    state_.SyncOk = false;
    if (settings.AutoSync && automatic_) {
        // Emitted before the text is built: settings is a reference, so a LastSync moved by a
        // directly connected receiver shows in the announced time.
        emit PostponeRequested(15);
        text += QLatin1Char('\r') + QStringLiteral("Will try again at: ") +
            DueTimeText(settings.LastSync, settings.AutoSyncHrs, platform_.clock, settings.InetMinOffset);
    }
    emit Failed(text);
    End();
}

// Postpones whatever the mode and whoever began the attempt, and emits no Failed. running_ is
// cleared before the client is cancelled, so a signal from it would be ignored.
void SyncAttempt::Cancel()
{
    state_.SyncBusy = false;
    emit PostponeRequested(15);
    Timer1->stop();
    running_ = false;
    platform_.timeClient.Cancel();
    state_.SyncOk = false; // not achieved: the button shows it
    End();
}

void SyncAttempt::End()
{
    // The timer may already be stopped, which does no harm. SyncBusy is cleared before the signal,
    // so receivers of Ended find the attempt over.
    Timer1->stop();
    state_.SyncBusy = false;
    emit Ended();
}
