/*
 * Joins the zone clocks, the calculator, alarm and logbook panels, the status bar and the ringing
 * windows into one main window. The constructor builds the parts and connects their signals;
 * Form_Load then reads the stored settings and alarms and starts the beat. About twice a second
 * tmrMain fires Tick, which shows the seconds and hands the time to minute_, whose signals drive
 * the clocks, due and missed alarms, the day change, sync checks and quarter-hour saves. The
 * panels share state_ with this window, so a change there is followed by a call to the method that
 * redraws what depends on it. Closing goes through end_, which asks, saves and then lets the
 * window go.
 */
#include "ui/main/frmMain.h"

#include "alarms/AlarmRules.h"
#include "alarms/AlarmTable.h"
#include "alarms/MinuteWatch.h"
#include "core/ClockTime.h"
#include "core/Colours.h"
#include "core/Conversions.h"
#include "core/ProgramFolders.h"
#include "core/Settings.h"
#include "core/SettingsRescue.h"
#include "logbook/LogbookWaiting.h"
#include "platform/clock/ComputerClock.h"
#include "platform/dialogs/HelpViewer.h"
#include "platform/dialogs/MessageBoxes.h"
#include "platform/system/SystemEvents.h"
#include "program/ProgramState.h"
#include "sun/SunLine.h"
#include "sun/SunTimes.h"
#include "sync/SyncSchedule.h"
#include "ui/alarms/AlarmPanel.h"
#include "ui/alarms/RingingWindows.h"
#include "ui/alarms/frmAlarm.h"
#include "ui/calculator/CalcPanel.h"
#include "ui/logbook/LogbookPanel.h"
#include "ui/logbook/frmView.h"
#include "ui/main/MainStatusBar.h"
#include "ui/main/OrderlyEnd.h"
#include "ui/properties/frmClockProps.h"
#include "ui/sync/SyncController.h"
#include "ui/tables/frmSSTables.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/ImageButton.h"
#include "ui/widgets/Painting.h"
#include "ui/widgets/Twips.h"
#include "ui/widgets/WindowOps.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Panel heights in twips. With the calculator open the outer height is ClosedHeight + 1305, and
// SetOuterHeight gets the 1305 back by subtracting ClosedHeight.
constexpr int CalcPanelHeight = 1305;
constexpr int AlarmPanelHeight = 3825;
constexpr int LogPanelHeight = 3240;
constexpr int ClosedHeight = frmMain::ClockPanelHeight + MainStatusBar::HeightTwips + FrameTwips;
} // namespace

// The later members are built from platform_, because the parameter has been moved from. writer_
// is handed panelSettings_ before any panel exists, so it must not ask for the logging switches
// until Attach has run further down.
frmMain::frmMain(Platform platform, ProgramState& state, QWidget* parent)
    : QWidget(parent), platform_(std::move(platform)), state_(state), settings_(state.settings),
      writer_(platform_.logbookFolder, platform_.clock, settings_, panelSettings_, platform_.messages,
              &platform_.journal, &platform_.waitingEntries)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowIcon(QIcon(ClockLogo(64)));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildClockPanel();
    layout->addWidget(picMain);
    picCalc = new CalcPanel(platform_.clock, settings_, this);
    picCalc->hide();
    // A panel only asks to be closed. The window does it, so that the panel, the window height and
    // the open flag change together.
    connect(picCalc, &CalcPanel::CloseRequested, this, [this] { ClosePanel(picCalc, state_.panels.CalcOpen); });
    connect(picCalc, &CalcPanel::TablesRequested, this, &frmMain::cmdTables_Click);
    picAlarm = new AlarmPanel(platform_, state_, writer_, this);
    picAlarm->hide();
    connect(picAlarm, &AlarmPanel::AlarmListRefreshed, this, [this] {
        ShowCaption();
        ShowStatus();
    });
    connect(picAlarm, &AlarmPanel::SaveRequested, this, &frmMain::SaveAlarmTable);
    connect(picAlarm, &AlarmPanel::CloseRequested, this, [this] { ClosePanel(picAlarm, state_.panels.AlarmOpen); });
    picLog = new LogbookPanel(platform_, state_, writer_, this);
    picLog->hide();
    connect(picLog, &LogbookPanel::LoggingSwitched, this, &frmMain::ShowStatus);
    connect(picLog, &LogbookPanel::CloseRequested, this, [this] { ClosePanel(picLog, state_.panels.LogOpen); });
    panelSettings_.Attach(*picLog, *picAlarm);
    // The casts give the list one common pointer type, without which the loop could not deduce it
    // from three different classes.
    for (QWidget* panel :
         {static_cast<QWidget*>(picCalc), static_cast<QWidget*>(picAlarm), static_cast<QWidget*>(picLog)})
        layout->addWidget(panel, 0, Qt::AlignHCenter);
    layout->addStretch();
    stsBar = new MainStatusBar(this);
    connect(stsBar, &MainStatusBar::PanelClick, this, &frmMain::stsBar_PanelClick);
    layout->addWidget(stsBar);
    connect(&writer_, &LogbookWriter::WaitingChanged, this, [this] {
        const int waiting = writer_.WaitingCount();
        stsBar->ShowLogbookWaiting(waiting > 0 ? WaitingStatus(waiting, writer_.WaitingReason()) : QString(),
                                   WaitingTip(writer_.WaitingReason(), writer_.NotKeptReason()));
        ShowStatus();
    });

    ringing_ = new RingingWindows(platform_, state_, writer_, *this);
    connect(ringing_, &RingingWindows::SelectionToShow, picAlarm, &AlarmPanel::ShowSelectedAlarmAgain);
    connect(ringing_, &RingingWindows::ExpiryToCalculate, picAlarm, &AlarmPanel::CalcExpire);
    connect(ringing_, &RingingWindows::DeleteRequested, picAlarm, &AlarmPanel::DeleteAlarm);
    connect(ringing_, &RingingWindows::AlarmListChanged, picAlarm, &AlarmPanel::RefreshAlarmList);
    connect(ringing_, &RingingWindows::LogbookChanged, picLog, &LogbookPanel::RefreshShownDay);
    connect(ringing_, &RingingWindows::FlashChanged, stsBar, &MainStatusBar::SetFlash);
    connect(ringing_, &RingingWindows::RingingCountChanged, stsBar,
            [this](int count) { stsBar->ShowRinging(count, frmAlarm::NextRingingKey()); });
    connect(stsBar, &MainStatusBar::RingingClick, ringing_, &RingingWindows::ActivateNextRinging);
    connect(ringing_, &RingingWindows::GatewayFailed, this, [this](const QString& status, const QString& detail) {
        stsBar->ShowGatewayFailure(status, detail);
        ShowStatus();
    });
    connect(ringing_, &RingingWindows::GatewaySucceeded, this, [this] {
        stsBar->ClearGatewayFailure();
        ShowStatus();
    });

    minute_ = new MinuteWatch(platform_.clock, platform_.lastRunning, state_.alarms, settings_.InetMinOffset, this);
    // Daylight time is settled before SetTimes, because the zone texts are worked out from
    // settings_.DayLight.
    connect(minute_, &MinuteWatch::NewMinuteShown, this, [this] {
        CheckComputerZone();
        if (FollowComputerDaylight(settings_.AutoDayLight, settings_.Zone, settings_.DayLight, platform_.clock))
            DayLightFollowed();
        SetTimes();
    });
    connect(minute_, &MinuteWatch::TimersFollowedClock, picAlarm, &AlarmPanel::TimersFollowedClock);
    connect(minute_, &MinuteWatch::TimersFollowedClock, picLog, &LogbookPanel::RefreshShownDay);
    connect(minute_, &MinuteWatch::AlarmsDue, ringing_, &RingingWindows::RingDue);
    connect(minute_, &MinuteWatch::AlarmsMissed, ringing_, &RingingWindows::RingMissed);
    connect(minute_, &MinuteWatch::DayChanged, picLog, &LogbookPanel::NewDay);
    // Work that rides on each examined minute: waiting logbook entries are tried again, overdue
    // alarms escalated and a due sync started. The alarm table is saved only on the quarter hours.
    connect(minute_, &MinuteWatch::MinuteExamined, this, [this](bool quarterHour) {
        writer_.WriteWaiting();
        ringing_->EscalateOverdue();
        if (settings_.AutoSync)
            sync_->CheckSync(SyncCheckMode::StartWhenDue);
        if (quarterHour)
            end_->SaveAlarmTableDuringRun();
    });
    connect(minute_, &MinuteWatch::CheckFinished, this, &frmMain::ShowCaption);
    // At start a failure is told in a message box; during the run it goes to the status bar, where
    // a repeat adds nothing.
    connect(minute_, &MinuteWatch::RecordFailed, this, [this](const QString& reason, bool atStart) {
        if (atStart) {
            platform_.messages.Notice(RecordFailedNotice(reason));
            return;
        }
        stsBar->ShowRecordFailure(RecordFailedStatus(), RecordFailedTip(reason));
        ShowStatus();
    });
    connect(ringing_, &RingingWindows::RecordFailed, this, [this](const QString& reason, bool atStart) {
        if (atStart) {
            platform_.messages.Notice(RingingNotRecordedNotice(reason));
            return;
        }
        stsBar->ShowRecordFailure(RingingNotRecordedStatus(), RingingNotRecordedTip(reason));
        ShowStatus();
    });
    connect(picAlarm, &AlarmPanel::CheckInRequested, ringing_, &RingingWindows::OpenCheckIn);
    connect(picAlarm, &AlarmPanel::AlarmDeleted, ringing_, &RingingWindows::RebindAlarmWindows);

    tmrMain = Named(new QTimer(this), "tmrMain");
    // A coarse timer may be off by 5 percent, about 25 ms in 500, and could fire before the
    // boundary that ScheduleTick aims just past.
    tmrMain->setTimerType(Qt::PreciseTimer);
    // Single shot, because each wait has its own length and ScheduleTick sets it anew.
    tmrMain->setSingleShot(true);
    connect(tmrMain, &QTimer::timeout, this, [this] {
        // The next beat is set first: whatever this one does, the clock goes on.
        ScheduleTick();
        Tick();
    });
    end_ = new OrderlyEnd(platform_, state_, panelSettings_, writer_, *this);
    // Slots run in the order they were connected: the beat stops first, then the ringing alarms
    // are recorded, and only then does StopProgram go on to its saves.
    connect(end_, &OrderlyEnd::Stopping, tmrMain, &QTimer::stop);
    connect(end_, &OrderlyEnd::Stopping, ringing_, &RingingWindows::RecordNow);
    connect(end_, &OrderlyEnd::Ended, this, &frmMain::Unloaded);
    SetOuterHeight(ClosedHeight);
}

// QWidget's destructor deletes the children after this class's members are gone, so a handler run
// by a child's signal then would use dead members. disconnect(this) cuts only the connections that
// end in this window; those between the children stay.
frmMain::~frmMain()
{
    // Closing the window moves the focus, and a control that loses it may still
    // signal: nothing may reach this window once it is being taken down.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
}

// twips is the outer height; what it has above ClosedHeight is the open panel, 0 when none is
// open. The parts are scaled one by one, since scaling the sum could round to another pixel count
// than the parts themselves take.
void frmMain::SetOuterHeight(int twips)
{
    // The height of each part at the font in use, as the parts take it.
    setFixedSize(Scaled(Px(ClientWidth)),
                 Scaled(Px(ClockPanelHeight)) + Scaled(Px(twips - ClosedHeight)) +
                     Scaled(Px(MainStatusBar::HeightTwips)));
    // Lays the parts out now instead of waiting for the next layout event.
    layout()->activate();
    KeepInView(this);
}

// The order of the steps matters: settings before the zone, the zone before the daylight rule,
// alarms before their list, and the minute watch and timer near the end, when what a beat touches
// exists. LoadStarted and LoadFinished enclose it all, so that an end asked for meanwhile waits
// for the last line.
void frmMain::Form_Load()
{
    end_->LoadStarted();
    // The clock font starts as the platform's default font.
    settings_.ClockFont = {font().family(), font().pointSizeF(), font().italic(), font().bold()};

    state_.panels.LogOpen = state_.panels.CalcOpen = state_.panels.AlarmOpen = false;
    picAlarm->hide();
    picCalc->hide();
    picLog->hide();

    state_.panels.LogBookDate = platform_.clock.Now().date();
    picLog->ShowLogBookDate();

    setWindowTitle(QStringLiteral("Veltrane"));
    SetOuterHeight(ClosedHeight);

    // Comes before the loader reads the store, so that whatever this puts back there is read as
    // well.
    TakeBackRescuedSettings(platform_.store, platform_.messages);
    SettingsLoader loader(platform_.store, platform_.messages, platform_.clock, panelSettings_, platform_.player, this);
    loader.LoadSettings(settings_);
    loader.CheckUrgentSound(settings_, UrgentSoundFile(platform_.programFolder));

    for (int i = 0; i < ZoneCount; ++i)
        lblClock1[i]->setProperty("Tag", QLatin1String(ZoneTable[i].name));

    // Gives the zone lists a zone to start from until LoadZone has read the stored one.
    settings_.Zone = 1;
    FillZoneLists();
    loader.LoadZone(settings_);
    // Once the zone is known: a computer off North American time follows the zone's rule.
    FollowComputerDaylight(settings_.AutoDayLight, settings_.Zone, settings_.DayLight, platform_.clock);
    ShowCaption();
    picCalc->RefreshConverted();

    // Problems with the alarms and the coordinates are handed to the loader first, so that
    // ReportUnreadable can tell them together with its own.
    loader.AddUnreadable(LoadAlarms(platform_.store, state_.alarms));
    GiveAlarmsIds(state_.alarms);
    const QString coordinates = StoredCoordinatesProblem(settings_);
    if (!coordinates.isEmpty())
        loader.AddUnreadable({coordinates});
    loader.ReportUnreadable();
    CheckComputerZone();
    // Must come after LoadAlarms: until this call SaveAlarmTable writes nothing and still returns
    // true.
    end_->StoresLoaded();
    picAlarm->RefreshAlarmList();
    state_.SelectedAlarm = 1;
    if (state_.alarms.AlarmCount > 0)
        picAlarm->SetSelectedAlarm();
    state_.CoordinatesValid = coordinates.isEmpty();
    picLog->MarkAvailableLogs();
    writer_.OpenTodayLog();

    ApplyClockFont();

    writer_.WriteLogEntry(QStringLiteral("ST"), 0, QStringLiteral("Start program"), QString(), QString());
    LoadClockProps();
    picLog->NewDay();

    // No attempt runs yet; one that the schedule starts here keeps its flag.
    state_.SyncBusy = false;
    state_.SyncOk = true;
    if (settings_.AutoSync)
        sync_->CheckSync(SyncCheckMode::StartWhenDue);
    sync_->CheckSync(SyncCheckMode::ShowButton);

    SetTimes();
    // The minute in which start-up runs counts as seen: the alarms missed until then ring now.
    // First what rang unanswered at the last stop, then what was missed since.
    ringing_->RingStillUnanswered();
    minute_->Start();
    ScheduleTick();

    // Moves the window by the distance between the two centres, with the title bar counted in.
    // With the screen's centre at (960, 520), the frame's at (300, 200) and the window at (100,
    // 50), it goes to (760, 370).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - frameGeometry().center() + pos());
    end_->LoadFinished();
}

void frmMain::ApplyClockFont()
{
    const QFont clockFont = FontOf(settings_.ClockFont);
    for (QLabel* label : lblClock1)
        label->setFont(clockFont);
    QFont secondsFont(settings_.ClockFont.Name);
    // The seconds are a tenth smaller than the clocks: 18 points beside 20. SetTimes works with
    // the same factor, so the two must change together.
    secondsFont.setPointSizeF(settings_.ClockFont.Size * 0.9);
    // Two digits need no text shaping, and the box is laid out anew every second.
    secondsFont.setStyleStrategy(QFont::PreferNoShaping);
    txtSeconds->setFont(secondsFont);
}

// Runs at start and again when Props is clicked after the dialog has unloaded. Unloading sets
// props_ to null, so code elsewhere has to test it before use. The signals are connected before
// Form_Load, so that what it emits is already heard.
void frmMain::LoadClockProps()
{
    props_ = new frmClockProps(platform_, state_, this);
    connect(props_, &frmClockProps::DayLightChanged, this, [this] {
        ShowCaption();
        SetTimes();
        picCalc->RefreshConverted();
    });
    connect(props_, &frmClockProps::ZoneChanged, this, [this] {
        picCalc->RefreshConverted();
        // Another zone, another rule for a computer off North American time.
        if (FollowComputerDaylight(settings_.AutoDayLight, settings_.Zone, settings_.DayLight, platform_.clock))
            DayLightFollowed();
    });
    connect(props_, &frmClockProps::SyncButtonWanted, this, &frmMain::ShowSyncButton);
    connect(props_, &frmClockProps::ClocksToRedraw, this, &frmMain::SetTimes);
    connect(props_, &frmClockProps::Applied, this, &frmMain::ApplyProperties);
    connect(props_, &frmClockProps::Cancelled, this, &frmMain::ApplyUTCRule);
    connect(props_, &frmClockProps::Unloading, this, [this] { props_ = nullptr; });
    connect(props_, &frmClockProps::StartSyncRequested, this, [this] { emit StartSyncRequested(false); });
    connect(props_, &frmClockProps::CheckSyncRequested, this,
            [this] { emit CheckSyncRequested(SyncCheckMode::ShowButton); });
    props_->Form_Load();
}

void frmMain::ApplyProperties()
{
    SetTimes();
    picAlarm->EnableSoundOptions(settings_.Audible);
    ApplyClockFont();
    RefreshSunLine();
    ShowStatus();
    // SetTimes can return before its own call of this rule, so it is applied once more here.
    ApplyUTCRule();
}

void frmMain::Tick()
{
    // A step of the beat that let events run (StayOnTop) may meet the next beat: that one is left out.
    if (beating_)
        return;
    beating_ = true;
    // Clears the flag however Tick is left. If it stayed set, every later beat would return at
    // once and the clock would stand still.
    const auto beaten = qScopeGuard([this] { beating_ = false; });
    // Two beats a second: the seconds come from the plain count of milliseconds,
    // whose seconds are the local time's (its offsets are whole minutes).
    const qint64 msecs = platform_.clock.MSecsSinceEpoch();
    // The added 60000 keeps the remainder positive for times before the epoch: 125999 ms leaves
    // 5999 and gives second 5, while -1 ms becomes 59999 and gives 59.
    const int second = static_cast<int>((msecs % 60000 + 60000) % 60000 / 1000);
    if (second != secondShown_) { // half the ticks would only repaint the same digits
        secondShown_ = second;
        txtSeconds->setText(QStringLiteral("%1").arg(second, 2, 10, QLatin1Char('0')));
    }
    minute_->Beat(msecs);
}

void frmMain::ScheduleTick()
{
    // Keep the beat on the computer clock's half seconds, a little after each
    // boundary, so a new minute is drawn as soon as it begins.
    const qint64 msecOfBeat = (platform_.clock.MSecsSinceEpoch() % 500 + 500) % 500;
    // At 1240 ms the remainder is 240, so the wait is 261 ms and the beat falls at 1501. The wait
    // runs from 2 ms, just before a boundary, to 501 ms, exactly on one.
    tmrMain->start(static_cast<int>(500 - msecOfBeat + 1));
}

// Redraws all the zone clocks and the seconds from settings_ and the current time. Each clock
// first gets the common look, then the local zone is marked, then the texts are set, and last the
// UTC rule may hide one of them.
void frmMain::SetTimes()
{
    FillZoneLists();
    const int L = settings_.Zone;
    if (!IsZoneIndex(L))
        return;
    // When the stored colour cannot be turned into a number, the loop leaves the method at its
    // first zone and the clock texts stay as they were.
    const std::optional<std::int32_t> foreColor = Conversions::ToInt32(settings_.ForeColor);
    for (int i = 0; i < ZoneCount; ++i) {
        QFont face = lblClock1[i]->font();
        face.setFamily(settings_.ClockFont.Name);
        lblClock1[i]->setFont(face);
        SetBackColor(lblClock1[i], settings_.BackColor);
        if (!foreColor)
            return;
        SetForeColor(lblClock1[i], *foreColor);
        QFont nameFont = lblClock[i]->font();
        // Bold is taken from every zone name first, so that after a change of zone only the new
        // local one has it.
        nameFont.setBold(false);
        lblClock[i]->setFont(nameFont);
    }
    // Copied before the local zone's digits turn white below; otherwise the seconds would turn
    // white too if L were 0.
    SetForeColor(txtSeconds, ForeColorOf(lblClock1[0]));
    SetBackColor(txtSeconds, BackColorOf(lblClock1[0]));
    QFont secondsFont = txtSeconds->font();
    secondsFont.setFamily(lblClock1[0]->font().family());
    secondsFont.setPointSizeF(lblClock1[0]->font().pointSizeF() * 0.9);
    txtSeconds->setFont(secondsFont);

    SetForeColor(lblClock1[L], White);
    QFont localName = lblClock[L]->font();
    localName.setBold(true);
    lblClock[L]->setFont(localName);

    const std::optional<QDateTime> now = ClockNow(platform_.clock, settings_.InetMinOffset);
    // When ClockNow gives no time, the texts are worked out from 0:00.
    const QTime T = now ? now->time() : QTime(0, 0);
    const std::array<QString, ZoneCount> texts = ZoneClockTexts(T, L, settings_.DayLight);
    for (int i = 0; i < ZoneCount; ++i) {
        lblClock1[i]->setText(texts[i]);
        SayAs(lblClock1[i], lblClock[i]->text() + QLatin1Char(' ') + texts[i]);
    }
    // Has to come last: the loops above have given the UTC clock its normal colour and spoken text
    // again, and this hides them if the rule asks for it.
    ApplyUTCRule();
}

void frmMain::FillZoneLists()
{
    // The dialog may not be there: this also runs in Form_Load before it is made, and from
    // SetTimes after it has unloaded.
    if (props_)
        props_->FillTimeZones();
    picCalc->FillZoneList();
}

void frmMain::ShowCaption() { setWindowTitle(CaptionText(platform_.clock.Now().date(), settings_.DayLight)); }

// Hides the UTC digits by drawing them in the background colour, when the last sync failed or
// automatic sync is off. It only ever hides; the digits come back when SetTimes next sets the
// common colour.
void frmMain::ApplyUTCRule()
{
    if (!settings_.UTCRule)
        return;
    QLabel* utc = lblClock1[UtcZone];
    // The button's colour serves as the record of the last attempt, so DrawSyncButton has to
    // colour it before it calls this method.
    if (BackColorOf(cmdSync) == SyncRed)
        SetForeColor(utc, BackColorOf(lblClock1[1]));
    if (!settings_.AutoSync)
        SetForeColor(utc, BackColorOf(utc));
    if (ForeColorOf(utc) == BackColorOf(utc)) // digits not shown are not read out either
        SayAs(utc, lblClock[UtcZone]->text() + QStringLiteral(" not synchronized"));
}

void frmMain::Form_Activate()
{
    ShowSyncButton(settings_.AutoSync);
    ApplyUTCRule();
}

void frmMain::ShowSyncButton(bool visible) { cmdSync->setVisible(visible); }

void frmMain::DrawSyncButton(const SyncButtonLook& look)
{
    SetBackColor(cmdSync, look.achieved ? SyncGreen : SyncRed);
    // Not by colour alone: a tick or a cross, and in words for a screen reader.
    const int mark = cmdSync->height() - 6;
    // The mark leaves 6 pixels of the button's height free: a button 26 high gets a mark of 20.
    // The icon size is set to match, or the style's own size would scale a larger mark down.
    cmdSync->setIcon(QIcon(SyncStateMark(look.achieved, mark)));
    cmdSync->setIconSize(QSize(mark, mark));
    cmdSync->setAccessibleDescription(
        (look.achieved ? QStringLiteral("Synchronized") : QStringLiteral("Not synchronized: the last attempt failed")) +
        QStringLiteral(". ") + look.tip + QStringLiteral(". Synchronizes the clock with the Internet clock now"));
    if (!look.achieved)
        cmdSync->repaint(); // the failure shows at once, not at the next paint
    cmdSync->setToolTip(look.tip);
    ApplyUTCRule();
}

// Both events may come for one opening. That does no harm, as Form_Activate only sets the button's
// visibility and applies the UTC rule, with the same result each time.
bool frmMain::event(QEvent* event)
{
    // A window manager may not activate a new window; showing it counts too.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show)
        Form_Activate();
    return QWidget::event(event);
}

void frmMain::ShowHelp()
{
    platform_.help.ShowContents(QDir(platform_.programFolder).filePath(QStringLiteral("Veltrane.HLP")));
}

void frmMain::SetStayOnTop(bool onTop)
{
    // Read before the icons change, because hiding the one that has the focus moves the focus
    // elsewhere.
    const bool hadFocus = imgOnTop->hasFocus() || imgNotTop->hasFocus(); // the icon pressed by keyboard
    imgOnTop->setVisible(!onTop);
    imgOnTop->setEnabled(!onTop);
    imgNotTop->setVisible(onTop);
    imgNotTop->setEnabled(onTop);
    if (onTop)
        StayOnTop(this);
    else
        NotOnTop(this);
    if (hadFocus) { // the window was shown again: the keyboard stays on the icon's place
        (onTop ? imgNotTop : imgOnTop)->setFocus(Qt::OtherFocusReason);
        activateWindow();
    }
}

void frmMain::EndSession() { end_->EndSession(); }

void frmMain::StayOnTopUnavailable()
{
    SetStayOnTop(false);
    // Must follow SetStayOnTop(false), which enables this icon again.
    imgOnTop->setEnabled(false);
    imgOnTop->setToolTip(QStringLiteral("This window system keeps no window on top"));
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // Unloaded is looked at first: EndSession closes the window after the end has already run, and
    // then nothing may be asked or logged again. While the exit question is open the close is
    // refused; a Yes calls close() once more, and that time it goes through.
    if (!end_->Unloaded() && !end_->Form_QueryUnload()) {
        event->ignore();
        return;
    }
    end_->Form_Unload();
    event->accept();
}

void frmMain::AttachSysInfo(SystemEvents& SysInfo1)
{
    sysInfo_ = &SysInfo1;
    // The program's own setting of the clock arrives here as well. It is told apart by its time on
    // the steady clock, which setting the clock does not move; without the test a sync could set
    // off the next one.
    connect(&SysInfo1, &SystemEvents::ClockChanged, this, [this] {
        // Someone else set the clock: the internet clock's minutes are to be measured again.
        if (settings_.AutoSync && !IsOwnClockChange(state_.OwnClockSetAtMs, platform_.clock.SteadyMs()))
            emit StartSyncRequested(true);
    });
    // The computer cannot be refused its sleep; the table at least survives it.
    connect(&SysInfo1, &SystemEvents::SleepComing, end_, &OrderlyEnd::SaveAlarmTableDuringRun);
    connect(&SysInfo1, &SystemEvents::SessionEnding, this, &frmMain::EndSession);
    connect(end_, &OrderlyEnd::UnsavedChanged, &SysInfo1, &SystemEvents::HoldShutdownForSaving);
    // Told at once, since ShowStatus passes this on only when sysInfo_ is set and may have run
    // before that.
    SysInfo1.KeepAwakeForAlarms(state_.SetAlarmCount > 0);
}

void frmMain::ShowStatus()
{
    // The computer stays awake while the set count says alarms are waiting.
    if (sysInfo_)
        sysInfo_->KeepAwakeForAlarms(state_.SetAlarmCount > 0);
    stsBar->ShowStatus(state_.alarms.AlarmCount, state_.SetAlarmCount, picLog->LoggingOn(), settings_.AutoSync,
                       ringing_->MissedCount());
}

void frmMain::stsBar_PanelClick(MainPanel panel)
{
    switch (panel) {
    case MainPanel::Props:
        if (!props_)
            LoadClockProps();
        props_->show();
        props_->raise();
        ShowStatus();
        break;
    case MainPanel::Exit:
        // close() may do no more than put the exit question and return with the window still open.
        // The alarm table is saved in either case.
        close();
        SaveAlarmTable();
        break;
    case MainPanel::Calc:
        OpenCalc();
        break;
    case MainPanel::Alarm:
        OpenAlarm();
        break;
    case MainPanel::Log:
        OpenLog();
        break;
    }
}

// Opening a panel closes the others; a click on the open panel's icon closes it.
// False when the panel is not to open.
bool frmMain::PanelToOpen(QWidget* panel, bool& open)
{
    // The flags are held by address, so ClosePanel changes state_ itself; open refers to one of
    // these same flags.
    const std::pair<QWidget*, bool*> panels[] = {
        {picCalc, &state_.panels.CalcOpen}, {picAlarm, &state_.panels.AlarmOpen}, {picLog, &state_.panels.LogOpen}};
    for (const auto& [other, otherOpen] : panels) {
        if (*otherOpen && other != panel)
            ClosePanel(other, *otherOpen);
    }
    // With the alarm panel open, a click on Calc closes the alarm panel above and returns true
    // here. With the calculator open, the same click passes the loop untouched, closes the
    // calculator below and returns false.
    if (!open)
        return true;
    ClosePanel(panel, open);
    return false;
}

void frmMain::ShowPanel(QWidget* panel, int panelTwips, bool& open)
{
    panel->show();
    SetOuterHeight(ClockPanelHeight + panelTwips + MainStatusBar::HeightTwips + FrameTwips);
    open = true;
}

// A closed panel leaves the layout, which is where the status bar's new top
// edge would have left it: out of view below the window.
void frmMain::ClosePanel(QWidget* panel, bool& open)
{
    panel->hide();
    SetOuterHeight(ClosedHeight);
    open = false;
}

void frmMain::OpenCalc()
{
    if (!PanelToOpen(picCalc, state_.panels.CalcOpen))
        return;
    // The boxes are set before the panel shows, so that old entries are not seen first.
    picCalc->InitBoxes();
    ShowPanel(picCalc, CalcPanelHeight, state_.panels.CalcOpen);
    // The line is for the current date, so it is worked out again at each opening.
    RefreshSunLine();
}

void frmMain::OpenAlarm()
{
    if (PanelToOpen(picAlarm, state_.panels.AlarmOpen))
        ShowPanel(picAlarm, AlarmPanelHeight, state_.panels.AlarmOpen);
}

void frmMain::OpenLog()
{
    if (PanelToOpen(picLog, state_.panels.LogOpen)) {
        picLog->RefreshShownDay();
        ShowPanel(picLog, LogPanelHeight, state_.panels.LogOpen);
    }
    // Runs whether the click opened the panel or closed it.
    picLog->EnableLoggingChoices();
}

// Carries a daylight setting that FollowComputerDaylight has changed to the dialog, the caption,
// the converted times and the sun line. The zone clocks are not redrawn here; the minute handler
// calls SetTimes straight after.
void frmMain::DayLightFollowed()
{
    if (props_)
        props_->ShowDayLight();
    ShowCaption();
    picCalc->RefreshConverted();
    RefreshSunLine();
}

// Runs at start and at each new minute, so a zone changed on the computer while the program runs
// is noticed too. An empty text from Look means there is nothing to tell.
void frmMain::CheckComputerZone()
{
    if (const QString notice = zoneCheck_.Look(ComputerZoneOf(platform_.clock), settings_.Zone); !notice.isEmpty())
        platform_.messages.Notice(notice);
}

void frmMain::RefreshSunLine()
{
    picCalc->ShowSunLine(TodaysSunLine(settings_, state_.CoordinatesValid, platform_.clock.Now().date()));
}

void frmMain::cmdTables_Click()
{
    if (!tables_) {
        tables_ = new frmSSTables(platform_.messages, settings_, platform_.scratchFolder, this);
        // Closing the dialog deletes it, and its destroyed signal then tells the table view to
        // print from the table shown. While it is open, a further click only brings it forward.
        tables_->setAttribute(Qt::WA_DeleteOnClose);
        connect(tables_, &frmSSTables::TableWritten, this, &frmMain::ShowSunTable);
        PlaceBeside(tables_, this);
    }
    tables_->show();
    tables_->raise();
    tables_->activateWindow();
}

void frmMain::ShowSunTable(const QString& fileName, const SunTableRequest& request)
{
    if (!view_)
        view_ = new frmView(this, platform_.messages, platform_.printer);
    view_->ShowTable(fileName, request);
    // This method runs for each table written, often with the same two windows. UniqueConnection
    // keeps one connection per pair, where a plain one would call the view once more for every
    // table.
    connect(tables_, &frmSSTables::FieldsChanged, view_, &frmView::SetDialogFields, Qt::UniqueConnection);
    connect(tables_, &QObject::destroyed, view_, &frmView::DialogClosed, Qt::UniqueConnection);
}

bool frmMain::SaveAlarmTable() { return end_->SaveAlarmTable(); }

void frmMain::cmdSync_Click()
{
    sync_->CheckSync(SyncCheckMode::StartNow);
    cmdSync->setDefault(false);
    // Moves the keyboard off the button, so that another press of Space does not start a second
    // sync.
    focusNextChild();
}
