/*
 * Shows one alarm in a window, ringing or as a silent check-in, and carries the answer back to the
 * alarm's record and the logbook. Form_Load fills the window from the record; for a ringing alarm
 * it starts one timer that blinks the pictures and another that repeats the sound and asks for the
 * flash. Both button handlers change the record, write the entry and end in CloseAnswered, which
 * tells the owner. ExpirePtr ties the window to its record by number, so it has to follow through
 * Rebind when the table is renumbered, while the tag marks the window as ringing.
 */
#include "ui/alarms/frmAlarm.h"

#include "core/ClockTime.h"
#include "core/Colours.h"
#include "core/ProgramFolders.h"
#include "logbook/LogbookWriter.h"
#include "platform/sound/WavePlayer.h"
#include "program/ProgramState.h"
#include "ui/alarms/SettledKeys.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/Painting.h"
#include "ui/widgets/Twips.h"
#include "ui/widgets/WindowOps.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

frmAlarm::frmAlarm(const Platform& platform, ProgramState& state, LogbookWriter& writer, QWidget* parent)
    // No minimise or maximise: the window manager is offered moving and closing
    // only, and a close waits for Reset or Stop, or the alarm would stay ringing.
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      platform_(platform), state_(state), writer_(writer),
      sound_(platform.player.OpenChannel([this](const QString& problem) { SoundPlayed(problem); }))
{
    setObjectName(QStringLiteral("frmAlarm"));
    // An accepted close also deletes the window, which is why RingingWindows holds it through
    // QPointer; an ignored close leaves it alive.
    setAttribute(Qt::WA_DeleteOnClose);
    // On top, but the keyboard stays where the operator is typing.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral(" "));
    setFixedSize(330, 226);

    lblCaption = Named(new QLabel(this), "lblCaption", QRect(60, 8, 262, 26));
    lblCaption->setAlignment(Qt::AlignCenter);
    lblCaption->setAutoFillBackground(true);
    QFont heading = lblCaption->font();
    heading.setPointSizeF(LayoutPoints(12));
    heading.setBold(true);
    lblCaption->setFont(heading);

    for (int i = 0; i < 2; ++i) {
        Image1[i] = Named(new QLabel(this), "Image1", i, QRect(10, 8, 40, 40));
        Image1[i]->setPixmap(RingingBellPicture(i));
    }
    Image1[1]->hide();

    lblMessage = Named(new QLabel(this), "lblMessage", QRect(80, 42, 242, 44));
    lblMessage->setWordWrap(true);
    QFont message = lblMessage->font();
    message.setPointSizeF(LayoutPoints(11));
    lblMessage->setFont(message);

    lblExpired = Named(new QLabel(this), "lblExpired", QRect(2, 52, 70, 36));
    lblExpired->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont small = lblExpired->font();
    small.setPointSizeF(LayoutPoints(8));
    lblExpired->setFont(small);

    lblSound = Named(new QLabel(this), "lblSound", QRect(8, 142, 314, 26));
    lblSound->setWordWrap(true);
    lblSound->setFont(small);
    SetForeColor(lblSound,
                 ReadableOn(NumberFromColour(palette().color(QPalette::Window)), {AlarmTextOnLight, AlarmTextOnDark}));
    lblSound->hide();

    lblLocation =
        Named(new QLabel(QStringLiteral("Safety Check Location / Notes"), this), "lblLocation", QRect(8, 92, 314, 20));
    txtLocation = Named(new QLineEdit(this), "txtLocation", QRect(8, 114, 314, 26));
    LabelFor(lblLocation, txtLocation);

    cmdReset = Named(new QPushButton(this), "cmdReset", QRect(8, 170, 216, 30));
    cmdStop = Named(new QPushButton(this), "cmdStop", QRect(232, 170, 90, 30));
    lblRingingCount = Named(new QLabel(this), "lblRingingCount", QRect(8, 204, 314, 18));
    lblRingingCount->setFont(small);
    lblRingingCount->hide();
    connect(cmdReset, &QPushButton::clicked, this, &frmAlarm::cmdReset_Click);
    connect(cmdStop, &QPushButton::clicked, this, &frmAlarm::cmdStop_Click);
    // Return in the location box answers with the default button, as in any dialog.
    connect(txtLocation, &QLineEdit::returnPressed, this,
            [this] { (cmdReset->isDefault() ? cmdReset : cmdStop)->click(); });
    // textEdited fires for typing but not for setText, so SetLocation can restore a recorded text
    // without starting the recording pause.
    connect(txtLocation, &QLineEdit::textEdited, this, &frmAlarm::LocationEdited);

    Timer1 = Named(new QTimer(this), "Timer1");
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &frmAlarm::Timer1_Timer);
    tmrFlash = Named(new QTimer(this), "tmrFlash");
    tmrFlash->setInterval(2000);
    connect(tmrFlash, &QTimer::timeout, this, &frmAlarm::tmrFlash_Timer);

    // From every window of the program, a box or question open or not. With several
    // ringing windows each has the key; whichever takes a press, the next one comes.
    auto* nextRinging = new QShortcut(NextRingingKey(), this);
    nextRinging->setContext(Qt::ApplicationShortcut);
    connect(nextRinging, &QShortcut::activated, this, &frmAlarm::NextRingingRequested);
    connect(nextRinging, &QShortcut::activatedAmbiguously, this, &frmAlarm::NextRingingRequested);
    // SettledKeys watches the controls that exist when it is made, so it has to come after all of
    // them.
    keys_ = new SettledKeys(*this);
    // The places above are in unscaled units; geometry set after this call has to go through
    // Scaled, as in ShowMissed and ShowOverdue.
    ScaleLayout(this);
}

void frmAlarm::ShowRingingCount(int count)
{
    lblRingingCount->setText(
        (count == 1 ? QStringLiteral("1 alarm ringing") : QStringLiteral("%1 alarms ringing").arg(count)) +
        QStringLiteral(" (") + NextRingingKey().toString(QKeySequence::NativeText) + QStringLiteral(": the next)"));
    lblRingingCount->show();
}

QKeySequence frmAlarm::NextRingingKey() { return QKeySequence(Qt::ALT | Qt::Key_R); }

bool frmAlarm::KeysAnswer() const { return keys_->Settled(); }

// The clamp keeps the index valid, but after Rebind(0) it yields alarm 1's record, which is not
// this window's. closeEvent therefore tests alarmGone_ and ExpirePtr before it writes.
AlarmRecord& frmAlarm::Alarm() { return state_.alarms.Alarm(std::clamp(ExpirePtr, 1, MaxAlarms)); }

// ExpirePtr and CheckIn have to be set before this runs, as OpenAlarmWindow does: the first picks
// the record, the second decides between a silent window and one with timers and sound.
void frmAlarm::Form_Load()
{
    const AlarmRecord& a = Alarm();
    if (!CheckIn)
        lblExpired->setText(QStringLiteral("Expired on") + QLatin1Char('\n') + a.Expire);
    txtLocation->hide();
    lblLocation->hide();
    lblCaption->setText(QStringLiteral("Expired Alarm"));
    lblMessage->setText(a.Message);
    // A one-time alarm has nothing to reset to, so Stop is its only answer and the default; a
    // repeating one offers both, with Reset as the default.
    if (!a.Repeat) {
        cmdReset->hide();
        cmdStop->setDefault(true);
        cmdStop->setText(QStringLiteral("Stop"));
    } else {
        cmdReset->show();
        cmdReset->setDefault(true);
        cmdReset->setText(a.TypeTimer ? QStringLiteral("Reset to expire in ") + a.Interval + QStringLiteral(" from now")
                                      : QStringLiteral("Reset to expire at ") + a.Expire);
        cmdStop->setText(QStringLiteral("Terminate"));
    }
    if (a.Safety) {
        txtLocation->setEnabled(true);
        txtLocation->show();
        lblLocation->show();
        lblCaption->setText(QStringLiteral("Expired Safety Check Alarm"));
    }
    if (CheckIn) {
        // closeEvent takes this back, unless the alarm has been deleted by then.
        Alarm().CheckInOpen = true;
        for (QLabel* picture : Image1)
            picture->hide();
        lblCaption->setText(QStringLiteral("Safety Check In"));
    } else {
        Timer1->start();
        tmrFlash->start();
        PlaySound(); // heard as the window opens, then at every beat of tmrFlash
    }
    FitMessage();
    SayWhatRings();
    StayOnTop(this);
}

// Needs the message text in place. If the text needs 70 pixels in a place 44 high, extra is 26:
// the controls below move down 26, the label and the window grow by 26, and grown_ remembers it
// for ShowMissed.
void frmAlarm::FitMessage()
{
    const QRect place = lblMessage->geometry();
    const int extra = lblMessage->heightForWidth(place.width()) - place.height();
    if (extra <= 0)
        return;
    MoveDown(extra, place.bottom());
    lblMessage->resize(place.width(), place.height() + extra);
    grown_ += extra;
    setFixedSize(width(), height() + extra);
}

// Goes by each control's top edge, hidden controls included. Unscaled, the message ends at 85, so
// lblExpired at 52 stays while lblLocation at 92 and what lies below it move.
void frmAlarm::MoveDown(int pixels, int from)
{
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (control->y() > from)
            control->move(control->x(), control->y() + pixels);
}

// Call it after Form_Load: grown_ repeats the shift FitMessage gave the lower controls, so the
// line still falls between the location box and the buttons.
void frmAlarm::ShowMissed(const QString& expiredText)
{
    // Too long for the place under the pictures: a line of its own above the buttons.
    lblExpired->setGeometry(Scaled(QRect(8, 142, 314, 26)).translated(0, grown_));
    lblExpired->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblExpired->setWordWrap(true);
    lblExpired->setText(expiredText);
    lblSound->setGeometry(Scaled(QRect(8, 90, 314, 30))); // the line under the message then
    SayWhatRings();
}

// The alert is built from the labels, so this runs again whenever the heading or the expiry line
// changes. The line break Form_Load puts into lblExpired becomes a space.
void frmAlarm::SayWhatRings()
{
    // The title stays empty; a screen reader announces the window as an alert
    // and says what rings, and since when.
    SayAsAlert(this, lblCaption->text() + QStringLiteral(": ") + Alarm().Message,
               QString(lblExpired->text()).replace(QLatin1Char('\n'), QLatin1Char(' ')));
}

QString frmAlarm::Location() const { return txtLocation->text(); }

void frmAlarm::SetLocation(const QString& text) { txtLocation->setText(text); }

// The caption is set before SayWhatRings and HeadingChanged because both the alert and Heading()
// read it from the label. PlaySound runs at once rather than at the next beat of tmrFlash.
void frmAlarm::ShowOverdue(const QDateTime& since)
{
    overdueSince_ = since;
    lblCaption->setText(QStringLiteral("OVERDUE since ") + since.toString(QStringLiteral("hh:mm")));
    QFont heading = lblCaption->font();
    heading.setPointSizeF(LayoutPoints(15));
    lblCaption->setFont(heading);
    lblCaption->setGeometry(Scaled(QRect(56, 4, 270, 36)));
    // The whole window in the alarm colour, its words white on it; the buttons and
    // the location box stay as the desktop draws them.
    SetWindowColours(this, White, AlarmRed);
    SetBackColor(lblCaption, AlarmRed);
    SetForeColor(lblCaption, White);
    SetForeColor(lblSound, White);
    SayWhatRings();
    emit HeadingChanged();
    raise(); // above the other ringing windows; the keyboard stays where it is
    PlaySound();
}

QString frmAlarm::Heading() const { return lblCaption->text(); }

QString frmAlarm::Message() const { return lblMessage->text(); }

void frmAlarm::Timer1_Timer()
{
    const bool safety = Alarm().Safety;
    Image1[0]->setVisible(blink_);
    Image1[1]->setVisible(!blink_);
    // A safety caption changes colour at each 500 ms tick, a full cycle a second. Once overdue,
    // the second branch no longer applies and the caption stays white on red. Other alarms only
    // swap the pictures.
    if (safety && blink_) {
        SetForeColor(lblCaption, White);
        SetBackColor(lblCaption, AlarmRed);
    } else if (safety && !Overdue()) {
        SetForeColor(lblCaption, NumberFromColour(palette().color(QPalette::WindowText)));
        SetBackColor(lblCaption, NumberFromColour(palette().color(QPalette::Button)));
    }
    blink_ = !blink_;
}

void frmAlarm::tmrFlash_Timer()
{
    if (CheckIn)
        return;
    // Nothing hides a ringing window for long: one the window manager minimised comes back.
    if (isMinimized()) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
    }
    PlaySound();
    // Each ringing window asks at its own beat; RingingWindows::FlashWindow ignores a request less
    // than a second after the last one it took.
    emit FlashRequested();
}

// The setting is read at each beat, so turning Audible off silences a window that is already
// ringing within about two seconds.
void frmAlarm::PlaySound()
{
    if (!state_.settings.Audible) {
        sound_->Stop();
        return;
    }
    // Noted before Play, so that SoundPlayed can tell which of the two sounds a report is about.
    playingUrgent_ = Overdue();
    sound_->Play(playingUrgent_ ? UrgentSoundFile(platform_.programFolder) : UsualSound());
}

QString frmAlarm::UsualSound()
{
    const QString& own = Alarm().AudioPath;
    return own.isEmpty() ? state_.settings.Sound : own;
}

// An empty problem means the sound played. If the urgent sound fails, its reason is kept and the
// usual sound started; the report on that one comes back here and writes the line, naming both
// problems if both failed.
void frmAlarm::SoundPlayed(const QString& problem)
{
    if (playingUrgent_) {
        // Cleared before the fallback starts, or a failing fallback would count as another urgent
        // failure and be started again and again.
        playingUrgent_ = false;
        urgentProblem_ = problem;
        // No stage is silent while a sound can play: without the urgent sound, the alarm's own goes on.
        if (!problem.isEmpty()) {
            sound_->Play(UsualSound());
            return;
        }
    }
    QString said;
    if (!urgentProblem_.isEmpty() && Overdue())
        said = QStringLiteral("urgent sound unavailable: ") + urgentProblem_ +
            (problem.isEmpty() ? QStringLiteral("; the alarm's own sound plays")
                               : QStringLiteral("; sound unavailable: ") + problem);
    else if (!problem.isEmpty())
        said = QStringLiteral("sound unavailable: ") + problem;
    lblSound->setText(said);
    lblSound->setVisible(!said.isEmpty());
}

void frmAlarm::cmdReset_Click()
{
    tmrFlash->stop();
    AlarmRecord& a = Alarm();
    a.AlarmSet = true;
    a.Ringing = false;
    if (a.TypeTimer)
        emit ExpiryToCalculate(a.Interval, ExpirePtr);
    // Built after ExpiryToCalculate, so that the entry carries Expire as the handler leaves it. An
    // alarm that is not a timer keeps the time it had.
    QString tail = QStringLiteral(", expires at ") + a.Expire;
    if (a.Safety)
        tail += QStringLiteral(", ") + txtLocation->text();
    LogAnswer(QStringLiteral("Alarm acknowleged, reset for "), a.Message, a.Safety, tail);
    CloseAnswered();
}

void frmAlarm::cmdStop_Click()
{
    tmrFlash->stop();
    AlarmRecord& a = Alarm();
    a.Ringing = false;
    // Copied now because deleting the alarm can move a later one into this record, and the entry
    // is written after that.
    const QString message = a.Message;
    const bool safety = a.Safety;
    // A repeating alarm stays in the table, only no longer set; a one-time alarm is given up for
    // deletion.
    if (a.Repeat) {
        a.AlarmSet = false;
    } else {
        // Set before the signal, because the deletion can close this window through Rebind while
        // the signal is still being handled.
        alarmGone_ = true;
        emit DeleteRequested(ExpirePtr);
    }
    LogAnswer(QStringLiteral("Alarm acknowledged, terminated for  "), message, safety,
              safety ? QStringLiteral(", ") + txtLocation->text() : QString());
    CloseAnswered();
}

// The overdue part goes last, after any location: ", Pier 4, answered overdue since 14:20".
void frmAlarm::LogAnswer(const QString& text1, const QString& message, bool safety, const QString& tail)
{
    const QString late = Overdue()
        ? QStringLiteral(", answered overdue since ") + overdueSince_.toString(QStringLiteral("hh:mm"))
        : QString();
    writer_.WriteLogEntry(QStringLiteral("SA"), safety, text1, message, tail + late);
}

// The tag has to be cleared before Answered: the owner then counts the windows that still have
// one, and a tag left here would keep the main window flashing and the alarm in the record.
void frmAlarm::CloseAnswered()
{
    answered_ = true;
    emit AlarmListChanged();
    SetTag(QString());
    emit Answered();
    close();
}

namespace {

const QLatin1String RingingTagStart("Alarm");

} // namespace

void frmAlarm::TagRinging(int n) { SetTag(RingingTagStart + QString::number(n)); }

// "Alarm12" gives 12; a cleared tag, or one with no number after the word, gives nullopt, which
// callers read as not ringing.
std::optional<int> frmAlarm::RingingFor() const
{
    const QString tag = Tag();
    if (!tag.startsWith(RingingTagStart))
        return std::nullopt;
    bool ok = false;
    const int n = tag.mid(RingingTagStart.size()).toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// A positive number changes only ExpirePtr, so the caller has to renew the tag of a ringing
// window. With 0 the alarm is gone: the window closes without a logbook entry.
void frmAlarm::Rebind(int alarm)
{
    ExpirePtr = alarm;
    if (alarm > 0)
        return;
    alarmGone_ = answered_ = true;
    SetTag(QString());
    close();
}

void frmAlarm::closeEvent(QCloseEvent* event)
{
    if (event->spontaneous() && !answered_) { // the window manager's close (Alt+F4)
        event->ignore();
        return;
    }
    // Stopped here as well because a close through Rebind passes neither button handler.
    Timer1->stop();
    tmrFlash->stop();
    sound_->Stop();
    if (CheckIn && !alarmGone_ && ExpirePtr >= 1)
        Alarm().CheckInOpen = false;
    // A deleted alarm's number may already belong to another one, so nothing is written then.
    // Otherwise a safety alarm keeps the time of closing and the location text.
    if (!alarmGone_ && ExpirePtr >= 1 && ExpirePtr <= state_.alarms.AlarmCount && Alarm().Safety)
        Alarm().LastPosition =
            ClockTimeText(platform_.clock, state_.settings.InetMinOffset) + QLatin1Char(' ') + txtLocation->text();
    // Sent even though CloseAnswered has just sent it, since CheckInOpen and LastPosition may have
    // changed in between.
    emit AlarmListChanged();
    event->accept();
}
