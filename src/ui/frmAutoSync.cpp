/*
 * Sets the computer's clock from a time server, attempt by attempt, in a window that stays on top.
 * Showing the window or coming back to it starts an attempt through Form_Activate, which starts
 * the timeout and asks the time client. The attempt ends through an answer, a failed start, a
 * timeout or a cancel, and each of these stops the timer, clears SyncBusy and hides the window.
 * The flag running_ is up only while an answer is awaited, so signals that come later are dropped.
 * SyncOk turns true only once ApplyAnswer has gone through.
 */
#include "ui/frmAutoSync.h"

#include "core/DateTexts.h"
#include "platform/ClockSetter.h"
#include "platform/ComputerClock.h"
#include "platform/MessageBoxes.h"
#include "platform/TimeClient.h"
#include "sync/SyncSchedule.h"
#include "ui/Icons.h"
#include "ui/ProgramState.h"
#include "ui/WindowOps.h"
#include "ui/frmMessage.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int TimeoutTickMs = 60000;

} // namespace

// Platform, state and message window are kept as references and must outlive this window. Nothing
// is asked of the server here; the first attempt begins when the window is shown.
frmAutoSync::frmAutoSync(const Platform& platform, ProgramState& state, frmMessage& message, Calls calls,
                         QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), platform_(platform), state_(state), message_(message),
      calls_(std::move(calls))
{
    setObjectName(QStringLiteral("frmAutoSync"));
    setWindowTitle(QStringLiteral(" "));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(ClockLogo(48));
    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setWordWrap(true);
    lblMessage->setMinimumWidth(300);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdCancel, &QPushButton::clicked, this, &frmAutoSync::cmdCancel_Click);

    auto* layout = new QGridLayout(this);
    layout->addWidget(Image1, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(lblMessage, 0, 1);
    layout->addWidget(lblStatus, 1, 1);
    layout->addWidget(cmdCancel, 2, 0, 1, 2, Qt::AlignHCenter);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, &frmAutoSync::Timer1_Timer);
    // The time client belongs to the platform, not to this window, so its signals can arrive when
    // no attempt runs; both handlers test running_ first.
    connect(&platform_.timeClient, &TimeClient::Done, this, &frmAutoSync::Time1_Done);
    connect(&platform_.timeClient, &TimeClient::StartFailed, this, &frmAutoSync::Time1_StartFailed);
    CentreOnScreen(this);
}

// Turns show and activation events into attempts, then hands every event on to QWidget. For
// example, show followed by activate gives one attempt, and a second activate without a hide
// between gives another.
bool frmAutoSync::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        // A window manager may not activate a new window: showing it starts the attempt.
        shownNotActive_ = true;
        Form_Activate();
        break;
    case QEvent::WindowActivate:
        // The activation that follows the showing belongs to the attempt already started;
        // a later one (the operator comes back to the window) starts a new attempt.
        if (shownNotActive_)
            shownNotActive_ = false;
        else if (!answering_)
            Form_Activate();
        break;
    case QEvent::Hide:
        // Without this, a window hidden before it was ever activated would carry the mark along.
        shownNotActive_ = false;
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void frmAutoSync::Form_Activate()
{
    const SettingsValues& settings = state_.settings;
    lblMessage->setText(QStringLiteral("Veltrane - now synchronizing clock with: ") + settings.SyncSite);
    lblStatus->setText(QStringLiteral("Connecting ..."));
    StayOnTop(this);
    // Taken as failed until ApplyAnswer says otherwise, so the ways out that achieve nothing need
    // not set it.
    state_.SyncOk = false;
    state_.SyncBusy = true;
    ticks_ = 0; // every attempt has its own timeout
    Timer1->start(TimeoutTickMs);
    // Must be up before Start is called: Time1_StartFailed returns at once while it is down, and
    // an immediate error would go unreported with the window left open.
    running_ = true;

    TimeClient& Time1 = platform_.timeClient;
    if (AutoUpdate) // a scheduled attempt asks again a server that sent a kiss-o'-death
        Time1.ReleaseHoldOffs();
    Time1.SetServer(settings.SyncSite);
    // An error known at once comes back as the return value, a later one by the StartFailed
    // signal; both end in the same handler.
    if (const std::optional<QString> error = Time1.Start())
        Time1_StartFailed(*error);
}

void frmAutoSync::Time1_StartFailed(const QString& error)
{
    if (!running_) // the lookup of a request that was cancelled or timed out
        return;
    const SettingsValues& settings = state_.settings;
    // Dropped before the message is shown, so a second report of the same failure does nothing.
    running_ = false;
    message_.ShowMessage(QStringLiteral("Syncronization not completed because of the following error: ") +
                         QStringLiteral("\r\r") + error + QStringLiteral("\r\r") +
                         QStringLiteral("Please check your Internet connection or clock site"));
    // Only a scheduled attempt is put off; one the operator started leaves the schedule alone.
    if (settings.AutoSync && AutoUpdate)
        calls_.PostponeSync(15);
    Timer1->stop();
    state_.SyncBusy = false;
    calls_.CheckSync(0);
    hide();
}

void frmAutoSync::Time1_Done(int errorCode)
{
    if (!running_) // the answer to a request that was cancelled or timed out
        return;
    // A refusal is the one code handled apart, because the client can give a reason for it;
    // EndFailed does all the closing work.
    if (errorCode == TimeClient::Refused) {
        EndFailed(QStringLiteral("Reply from site refused.") + QLatin1Char('\r') +
                  platform_.timeClient.RefusalReason());
        return;
    }
    // From here on closing the window no longer counts as a cancel, because closeEvent looks at
    // this flag.
    running_ = false;
    // The answer is here: no timeout may end the attempt while the operator is asked.
    Timer1->stop();
    // The question in ApplyAnswer takes the activation away, and its closing gives it back;
    // without this flag event() would take that for the operator's return and start a new attempt.
    answering_ = true;
    const QDateTime t = platform_.timeClient.Received();
    // An invalid time changes nothing: SyncOk stays false and the attempt just ends.
    if (t.isValid())
        ApplyAnswer(t);
    answering_ = false;
    EndAttempt();
}

// With AutoSync on, the clock is aligned by seconds and the remaining minutes are kept as an
// offset in the settings. With it off, the time of day is set, after a question if the difference
// is large.
void frmAutoSync::ApplyAnswer(const QDateTime& t)
{
    SettingsValues& settings = state_.settings;
    if (settings.AutoSync) {
        state_.SettingTime = true;
        // A refused change is not reported: the offset below still comes from the server.
        platform_.clockSetter.SetTime(SecondsAligned(platform_.clock.Now(), t));
        // The clock is read again after SetTime, so the offset fits the clock as it now stands,
        // whether or not the change was accepted.
        settings.InetMinOffset = QString::number(MinuteBoundaries(platform_.clock.Now(), t));
        calls_.SetTimes();
        // Events already waiting are handled while SettingTime is still true, so their handlers
        // can see that the program itself is setting the time.
        QCoreApplication::processEvents();
        state_.SettingTime = false;
    } else {
        const int d = MinuteBoundaries(platform_.clock.Now().time(), t.time());
        // A difference of exactly 5 minutes either way is set without asking; 6 or -6 asks first.
        if (d > 5 || d < -5) {
            const MessageAnswer answer = platform_.messages.Show(
                {ProgramTitle(),
                 QStringLiteral("Time difference is greater than 5 minutes.") + QLatin1Char('\r') +
                     QStringLiteral("Press OK to accept. If you are connected to") + QLatin1Char('\r') +
                     QStringLiteral("network press Cancel to avoid potential connection") + QLatin1Char('\r') +
                     QStringLiteral("problems."),
                 MessageButtons::OkCancel, MessageIcon::Warning, MessageAnswer::Ok});
            if (answer == MessageAnswer::Cancel) // declined: the attempt ends, not achieved
                return;
        }
        platform_.clockSetter.SetTime(TimeOfDaySet(platform_.clock.Now(), t));
    }
    // Reached from both branches, but not after a Cancel, which leaves LastSync and SyncOk as they
    // were.
    lblStatus->setText(QStringLiteral("Time set"));
    state_.SyncOk = true;
    settings.LastSync = GeneralDateText(t);
}

void frmAutoSync::Timer1_Timer()
{
    ticks_ += 1;
    const SettingsValues& settings = state_.settings;
    // Ticks come once a minute: Connection 0 gives up at the first, any other value at the fourth,
    // so after one or four minutes.
    if (!((settings.Connection == 0 && ticks_ >= 1) || ticks_ >= 4))
        return;
    platform_.timeClient.Cancel();
    EndFailed(QStringLiteral("Unable to connect to site.") + QLatin1Char('\r') +
              QStringLiteral("Check site address or Intenet connection"));
}

// Common end for a refusal and a timeout. The text is taken by value because the time of the next
// try may be added to it.
void frmAutoSync::EndFailed(QString text)
{
    const SettingsValues& settings = state_.settings;
    Timer1->stop();
    running_ = false;
    state_.SyncOk = false;
    if (settings.AutoSync && AutoUpdate) {
        calls_.PostponeSync(15);
        // Worked out after PostponeSync: settings is a reference, so the text uses the values that
        // call leaves behind.
        text += QLatin1Char('\r') + QStringLiteral("Will try again at: ") +
            DueTimeText(settings.LastSync, settings.AutoSyncHrs, platform_.clock, settings.InetMinOffset);
    }
    message_.ShowMessage(text);
    state_.SyncBusy = false;
    calls_.CheckSync(0);
    hide();
}

// Puts the next synchronization off whether or not this attempt was a scheduled one, and shows no
// message.
void frmAutoSync::cmdCancel_Click()
{
    state_.SyncBusy = false;
    calls_.PostponeSync(15);
    Timer1->stop();
    // Down before the request is cancelled, so a signal from the client from then on is ignored.
    running_ = false;
    platform_.timeClient.Cancel();
    hide();
}

void frmAutoSync::closeEvent(QCloseEvent* event)
{
    // The close box is the Cancel button while an attempt runs.
    if (running_)
        cmdCancel_Click();
    event->accept();
}

// Ends an attempt whose answer has arrived, whether the time was set, declined or invalid;
// running_ is already down by then.
void frmAutoSync::EndAttempt()
{
    calls_.CheckSync(0);
    Timer1->stop();
    state_.SyncBusy = false;
    hide();
}
