/*
 * Runs the main window: a row of zone clocks, three panels of which at most one is open, a status
 * bar, and the work done each minute. The constructor only builds the controls; Form_Load must
 * follow, because it reads the stored settings and alarms and starts the timer. The timer then
 * drives Tick, and a new minute leads through SetTimes to CheckAlarms, which rings alarms and may
 * start a synchronisation. Alarms, counts and flags live in the ProgramState shared with the
 * panels and the sync window. Closing goes through closeEvent to StopProgram, which saves and
 * emits Unloaded.
 */
#include "ui/frmMain.h"

#include "alarms/AlarmRules.h"
#include "alarms/AlarmTable.h"
#include "core/ClockTime.h"
#include "core/Colours.h"
#include "core/Conversions.h"
#include "core/Settings.h"
#include "platform/ComputerClock.h"
#include "platform/DialUpCheck.h"
#include "platform/HelpViewer.h"
#include "platform/MessageBoxes.h"
#include "platform/SystemEvents.h"
#include "sun/SunLine.h"
#include "sun/SunTimes.h"
#include "sync/SyncSchedule.h"
#include "ui/AlarmPanel.h"
#include "ui/CalcPanel.h"
#include "ui/Icons.h"
#include "ui/ImageButton.h"
#include "ui/KeyedStatusBar.h"
#include "ui/LogbookPanel.h"
#include "ui/Painting.h"
#include "ui/ProgramState.h"
#include "ui/Twips.h"
#include "ui/WindowOps.h"
#include "ui/frmAlarm.h"
#include "ui/frmAutoSync.h"
#include "ui/frmClockProps.h"
#include "ui/frmMessage.h"
#include "ui/frmSSTables.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Sizes are in twips and pass through Px before they reach Qt.
constexpr int ClientWidth = 7395;
constexpr int ClockPanelHeight = 885;
constexpr int StatusBarHeight = 405;
constexpr int CalcPanelHeight = 1305;
constexpr int AlarmPanelHeight = 3825;
constexpr int LogPanelHeight = 3240;
// An outer height, so it includes the frame, which SetOuterHeight takes off again: 885 + 405 =
// 1290 twips of client area remain.
constexpr int ClosedHeight = ClockPanelHeight + StatusBarHeight + FrameTwips;
// Colour numbers with red in the lowest byte: 12648384 is C0FFC0 in hex, a pale green, and 255 is
// pure red.
constexpr int SyncGreen = 12648384;
constexpr int SyncRed = 255;

// Gives the members of a control array distinct object names: "lblClock" with index 2 becomes
// "lblClock(2)".
QString ControlName(const char* name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

// The text is a snapshot worked out from LastSync and AutoSyncHrs, so the tool tip has to be set
// again whenever either of them changes.
QString NextSyncTip(const SettingsValues& settings, const ComputerClock& clock)
{
    return QStringLiteral("Next Sync: ") +
        DueTimeText(settings.LastSync, settings.AutoSyncHrs, clock, settings.InetMinOffset);
}

} // namespace

// writer_ is built from the members platform_ and settings_, not from the parameters, since
// platform has been moved from by then. Both members must therefore stay declared before writer_
// in the class.
frmMain::frmMain(Platform platform, ProgramState& state, QWidget* parent)
    : QWidget(parent), platform_(std::move(platform)), state_(state), settings_(state.settings),
      writer_(platform_.programFolder, platform_.clock, settings_, *this, platform_.messages)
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
    connect(picCalc->cmdCloseCalc, &QPushButton::clicked, this, &frmMain::cmdCloseCalc_Click);
    connect(picCalc->cmdTables, &QPushButton::clicked, this, &frmMain::cmdTables_Click);
    // The panel reaches back through two callbacks: one redraws the caption and the status text,
    // the other saves the table and hands the result back.
    picAlarm = new AlarmPanel(platform_, state_, writer_,
                              {[this] {
                                   ShowCaption();
                                   ShowStatus();
                               },
                               [this] { return SaveAlarmTable(); }},
                              this);
    picAlarm->hide();
    connect(picAlarm->cmdCloseAlarm, &QPushButton::clicked, this, &frmMain::cmdCloseAlarm_Click);
    // A window opened this way is a check-in and gets no "Alarm" tag, so ArrangeAlarmWindows does
    // not count it among the ringing ones.
    connect(picAlarm, &AlarmPanel::CheckInRequested, this, [this](int n) { OpenAlarmWindow(n, true); });
    connect(picAlarm, &AlarmPanel::AlarmDeleted, this, &frmMain::RebindAlarmWindows);
    picLog = new LogbookPanel(
        platform_, writer_, [this] { ShowStatus(); }, this);
    picLog->hide();
    connect(picLog->cmdCloseLog, &QPushButton::clicked, this, &frmMain::cmdCloseLog_Click);
    // All three panels share the column between clocks and status bar. A hidden widget takes no
    // room in a layout, so just the open panel adds height.
    for (QWidget* panel :
         {static_cast<QWidget*>(picCalc), static_cast<QWidget*>(picAlarm), static_cast<QWidget*>(picLog)})
        layout->addWidget(panel, 0, Qt::AlignHCenter);
    layout->addStretch();
    BuildStatusBar();
    layout->addWidget(stsBar);

    tmrMain = new QTimer(this);
    tmrMain->setObjectName(QStringLiteral("tmrMain"));
    // Qt's default coarse timer may be 5 percent off, about 25 ms in 500, which could fire before
    // the half-second boundary that ScheduleTick aims at.
    tmrMain->setTimerType(Qt::PreciseTimer);
    // Single shot, and started again only after Tick returns. A question or event processing
    // inside Tick therefore cannot bring a second Tick in on top of the first.
    tmrMain->setSingleShot(true);
    connect(tmrMain, &QTimer::timeout, this, [this] {
        Tick();
        ScheduleTick();
    });
    SetOuterHeight(ClosedHeight);
}

frmMain::~frmMain() = default;

// The keys given here are the ones stsBar_PanelClick compares and ShowStatus looks up, so a key
// must be changed in all these places together.
void frmMain::BuildStatusBar()
{
    stsBar = new KeyedStatusBar(this);
    stsBar->setObjectName(QStringLiteral("stsBar"));
    stsBar->setFixedHeight(Px(StatusBarHeight));
    stsBar->setSizeGripEnabled(false);
    stsBar->AddIconPanel(QStringLiteral("Calc"), QPixmap(QStringLiteral(":/icons/calc.png")),
                         QStringLiteral("Calculate Times"), 38);
    stsBar->AddIconPanel(QStringLiteral("Alarm"), QPixmap(QStringLiteral(":/icons/alarm.png")),
                         QStringLiteral("Alarm Set"), 38);
    stsBar->AddIconPanel(QStringLiteral("Props"), QPixmap(QStringLiteral(":/icons/props.png")),
                         QStringLiteral("Set Clock Properties"), 38);
    stsBar->AddIconPanel(QStringLiteral("Log"), QPixmap(QStringLiteral(":/icons/log.png")), QStringLiteral("Logbook"),
                         38);
    stsBar->AddTextPanel(QStringLiteral("Status"), 300);
    stsBar->AddIconPanel(QStringLiteral("Exit"), QPixmap(QStringLiteral(":/icons/exit.png")), QStringLiteral("Exit "),
                         33);
    connect(stsBar, &KeyedStatusBar::PanelClick, this, &frmMain::stsBar_PanelClick);
}

void frmMain::BuildClockPanel()
{
    picMain = new QWidget(this);
    picMain->setObjectName(QStringLiteral("picMain"));
    picMain->setFixedSize(Px(ClientWidth), Px(ClockPanelHeight));

    const int clockWidth = Px(1005);
    const int clockHeight = Px(480);
    const int left = 4;
    const int clockTop = 21;
    // The row number in ZoneTable is also the index into lblClock and lblClock1 and the value of
    // settings_.Zone, so reordering the table changes what a stored zone number means.
    for (int i = 0; i < ZoneCount; ++i) {
        lblClock[i] = new QLabel(QLatin1String(ZoneTable[i].name), picMain);
        lblClock[i]->setObjectName(ControlName("lblClock", i));
        lblClock[i]->setAlignment(Qt::AlignCenter);
        lblClock[i]->setGeometry(left + i * clockWidth, 2, clockWidth, 17);

        lblClock1[i] = new QLabel(picMain);
        lblClock1[i]->setObjectName(ControlName("lblClock1", i));
        lblClock1[i]->setAlignment(Qt::AlignCenter);
        lblClock1[i]->setGeometry(left + i * clockWidth, clockTop, clockWidth, clockHeight);
    }
    // The seconds box starts where the last clock ends, and the icons are placed from its right
    // edge, so a wider clock shifts everything after it.
    const int secondsLeft = left + ZoneCount * clockWidth;
    txtSeconds = new QLineEdit(picMain);
    txtSeconds->setObjectName(QStringLiteral("txtSeconds"));
    txtSeconds->setGeometry(secondsLeft, clockTop, Px(435), clockHeight);
    txtSeconds->setAlignment(Qt::AlignCenter);
    txtSeconds->setReadOnly(true); // typed characters are discarded
    txtSeconds->setFrame(false);

    cmdSync = new QPushButton(QStringLiteral("Clock Sync"), picMain);
    cmdSync->setObjectName(QStringLiteral("cmdSync"));
    cmdSync->setGeometry(Px(ClientWidth) - Px(1215) - 2, 2, Px(1215), Px(225));
    QFont syncFont(QStringLiteral("MS Serif"));
    syncFont.setPointSizeF(6.75);
    cmdSync->setFont(syncFont);
    cmdSync->setFocusPolicy(Qt::NoFocus);
    SetBackColor(cmdSync, SyncGreen);
    // cmdSync_Click is the operator's way in; it leads to StartSync(false).
    connect(cmdSync, &QPushButton::clicked, this, &frmMain::cmdSync_Click);
    // The properties dialog and the system events ask for these through signals.
    connect(this, &frmMain::StartSyncRequested, this, &frmMain::StartSync);
    connect(this, &frmMain::CheckSyncRequested, this, &frmMain::CheckSync);

    // Centres a 20 pixel icon on the clocks: with a clock height of 32 the top is 21 + (32 - 20) /
    // 2 = 27.
    const int iconTop = clockTop + (clockHeight - 20) / 2;
    Image3 = new ImageButton(picMain);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setPixmap(HelpIcon());
    Image3->setToolTip(QStringLiteral("Help"));
    Image3->setGeometry(secondsLeft + Px(435) + 6, iconTop, 20, 20);
    connect(Image3, &ImageButton::clicked, this, &frmMain::ShowHelp);

    imgOnTop = new ImageButton(picMain);
    imgOnTop->setObjectName(QStringLiteral("imgOnTop"));
    imgOnTop->setPixmap(PinIcon(false));
    imgOnTop->setToolTip(QStringLiteral("Stay on Top"));
    imgOnTop->setGeometry(Image3->geometry().right() + 5, iconTop, 20, 20);
    connect(imgOnTop, &ImageButton::clicked, this, [this] { SetStayOnTop(true); });

    imgNotTop = new ImageButton(picMain);
    imgNotTop->setObjectName(QStringLiteral("imgNotTop"));
    imgNotTop->setPixmap(PinIcon(true));
    imgNotTop->setToolTip(QStringLiteral("Don't stay on top"));
    // Lies exactly over imgOnTop. SetStayOnTop shows and enables one of the two and hides and
    // disables the other, so they look like one button that changes.
    imgNotTop->setGeometry(imgOnTop->geometry());
    imgNotTop->hide();
    imgNotTop->setEnabled(false);
    connect(imgNotTop, &ImageButton::clicked, this, [this] { SetStayOnTop(false); });
}

// Takes the height with the frame included and fixes the client size, so the operator cannot
// resize the window.
void frmMain::SetOuterHeight(int twips)
{
    setFixedSize(Px(ClientWidth), Px(twips - FrameTwips));
    // Lays the children out now instead of at the next pass of the event loop, so no half-arranged
    // window is seen.
    layout()->activate();
    // A window that grows below the bottom of the screen moves up to stay in view.
    const QScreen* screen = this->screen();
    if (!isVisible() || !screen)
        return;
    const QRect available = screen->availableGeometry();
    // With the window's bottom at 1100 and the screen's at 1079, overflow is 21 and a window at y
    // 500 moves to 479. The max keeps the top edge on the screen even if the window is taller than
    // the available area.
    const int overflow = frameGeometry().bottom() - available.bottom();
    if (overflow > 0)
        move(x(), std::max(available.top(), y() - overflow));
}

// Start-up proper, to be called once after construction. The order matters: settings come before
// the zone and the caption, alarms before the list, and the timer starts last, when all that Tick
// reads is in place.
void frmMain::Form_Load()
{
    // The clock font starts as the platform's default font.
    settings_.ClockFont = {font().family(), font().pointSizeF(), font().italic(), font().bold()};

    LogOpen = CalcOpen = AlarmOpen = false;
    picAlarm->hide();
    picCalc->hide();
    picLog->hide();

    // Must be set before NewDay further down, which refreshes the logbook for whatever date is
    // held here.
    picLog->LogBookDate = platform_.clock.Now().date();
    picLog->ShowLogBookDate();

    setWindowTitle(QStringLiteral("Veltrane"));
    SetOuterHeight(ClosedHeight);

    SettingsLoader loader(platform_.store, platform_.messages, platform_.clock, *this);
    loader.LoadSettings(settings_);

    for (int i = 0; i < ZoneCount; ++i)
        lblClock1[i]->setProperty("Tag", QLatin1String(ZoneTable[i].name));
    ShowCaption();

    // A valid zone stands in settings before the lists are filled and LoadZone runs.
    settings_.Zone = 1;
    FillZoneLists();
    loader.LoadZone(settings_);
    // Comes after both loading calls, so problems from either can be reported together.
    loader.ReportUnreadable();

    LoadAlarms(platform_.store, platform_.messages, state_.alarms);
    // From here on SaveAlarmTable really writes and StopProgram saves. Setting it before
    // LoadAlarms would let an early exit replace the stored table with an empty one.
    storesLoaded_ = true;
    picAlarm->RefreshAlarmList();
    picAlarm->SelectedAlarm = 1;
    if (state_.alarms.AlarmCount > 0)
        picAlarm->SetSelectedAlarm();
    // CheckCoordinates returns an error text, so an empty one means the position is usable.
    // RefreshSunLine relies on this flag.
    state_.CoordinatesValid =
        CheckCoordinates(settings_.LatDeg, settings_.LatMin, settings_.LongDeg, settings_.LongMin).isEmpty();
    picLog->MarkAvailableLogs();
    writer_.OpenTodayLog();

    ApplyClockFont();

    writer_.WriteLogEntry(QStringLiteral("ST"), 0, QStringLiteral("Start program"), QString(), QString());
    LoadClockProps();
    NewDay();

    // No attempt runs yet; one that the schedule starts here keeps its flag.
    state_.SyncBusy = false;
    state_.SyncOk = true;
    // The schedule is tried before the button is drawn, so CheckSync(0) shows the outcome if the
    // attempt was already refused.
    if (settings_.AutoSync)
        CheckSync(1);
    CheckSync(0);

    SetTimes();
    // The minute in which start-up runs counts as seen.
    minuteShown_ = DisplayedMinuteOfDay(platform_.clock.Now().time(), settings_.InetMinOffset);
    // The first start of the single-shot timer; after this each tick arranges the next.
    ScheduleTick();

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - frameGeometry().center() + pos());
}

void frmMain::ApplyClockFont()
{
    const QFont clockFont = FontOf(settings_.ClockFont);
    for (QLabel* label : lblClock1)
        label->setFont(clockFont);
    QFont secondsFont(settings_.ClockFont.Name);
    // The seconds are drawn at nine tenths of the clock size, 18 points beside 20. SetTimes uses
    // the same factor and must stay in step.
    secondsFont.setPointSizeF(settings_.ClockFont.Size * 0.9);
    // Two digits need no text shaping, and the box is laid out anew every second.
    secondsFont.setStyleStrategy(QFont::PreferNoShaping);
    txtSeconds->setFont(secondsFont);
}

// Makes the dialog without showing it. Its requests are passed on as this window's own signals,
// which the clock panel has connected to StartSync and CheckSync.
void frmMain::LoadClockProps()
{
    props_ = new frmClockProps(platform_, state_, *this, this);
    // Clearing the pointer lets FillZoneLists skip the dialog and makes the next click on the
    // Props panel build a new one.
    connect(props_, &frmClockProps::Unloading, this, [this] { props_ = nullptr; });
    connect(props_, &frmClockProps::StartSyncRequested, this, [this] { emit StartSyncRequested(false); });
    connect(props_, &frmClockProps::CheckSyncRequested, this, [this] { emit CheckSyncRequested(0); });
    props_->Form_Load();
}

// Called about twice a second. Most calls end at the first return below; a changed minute goes on
// to SetTimes and CheckAlarms.
void frmMain::Tick()
{
    // Two beats a second, nearly all of them in the same minute: the seconds come
    // from the plain count of milliseconds (the offsets of local time are whole
    // minutes), and the local time is worked out only when the computer's minute
    // or the offset has moved since the last look.
    const qint64 msecs = platform_.clock.MSecsSinceEpoch();
    // Adding 60000 before the second remainder keeps the result in 0 to 59999 for times before
    // 1970 too: -1 gives 59999, so second 59 of minute -1. A count of 125500 gives 5500, second 5
    // of minute 2.
    const qint64 msecOfMinute = (msecs % 60000 + 60000) % 60000;
    const int second = static_cast<int>(msecOfMinute / 1000);
    if (second != secondShown_) { // half the ticks would only repaint the same digits
        secondShown_ = second;
        txtSeconds->setText(QStringLiteral("%1").arg(second, 2, 10, QLatin1Char('0')));
    }
    const qint64 computerMinute = (msecs - msecOfMinute) / 60000;
    // The offset is compared as well, because changing it moves the displayed time while the
    // computer's minute stays the same.
    if (computerMinute == minuteLookedAt_ && settings_.InetMinOffset == offsetLookedAt_)
        return;
    minuteLookedAt_ = computerMinute;
    offsetLookedAt_ = settings_.InetMinOffset;

    // The first tick that shows a new minute does the minute's duties, so that
    // a minute whose second 00 no tick saw (the computer busy) is not skipped.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(msecs);
    const std::optional<int> minute = DisplayedMinuteOfDay(now.time(), settings_.InetMinOffset);
    // Both sides are optional, so two looks in a row without a displayable time also count as no
    // change.
    if (minute == minuteShown_)
        return;
    // Recorded before the duties run, so the same minute is not taken up again even if they last
    // for several beats.
    minuteShown_ = minute;
    SetTimes();
    if (const std::optional<QDateTime> t = ClockNow(now, settings_.InetMinOffset))
        CheckAlarms(t->time().hour(), t->time().minute());
}

void frmMain::ScheduleTick()
{
    // Keep the beat on the computer clock's half seconds, a little after each
    // boundary, so a new minute is drawn as soon as it begins.
    const qint64 msecOfBeat = (platform_.clock.MSecsSinceEpoch() % 500 + 500) % 500;
    // At 1234 ms the beat is 234 ms old, so the wait is 500 - 234 + 1 = 267 and the tick comes at
    // 1501. The wait lies between 2 and 501 and is never zero. Since it is worked out afresh each
    // time, lateness does not add up.
    tmrMain->start(static_cast<int>(500 - msecOfBeat + 1));
}

// Redraws the whole clock row from settings, so it can be called after any change of zone, font,
// colour or time. The steps overwrite one another on purpose: common look first, then the local
// zone, then the UTC rule.
void frmMain::SetTimes()
{
    FillZoneLists();
    const int L = settings_.Zone;
    // The zone number indexes the label arrays below, so one out of range must not get past this
    // point.
    if (!IsZoneIndex(L))
        return;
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
        // Every name loses its bold face first; otherwise the former local zone would stay bold
        // after a change of zone.
        nameFont.setBold(false);
        lblClock[i]->setFont(nameFont);
    }
    // Copied from the first clock before the local zone turns white; the other way round, the
    // seconds would turn white too whenever the local zone is number 0.
    SetForeColor(txtSeconds, ForeColorOf(lblClock1[0]));
    SetBackColor(txtSeconds, BackColorOf(lblClock1[0]));
    QFont secondsFont = txtSeconds->font();
    secondsFont.setFamily(lblClock1[0]->font().family());
    secondsFont.setPointSizeF(lblClock1[0]->font().pointSizeF() * 0.9);
    txtSeconds->setFont(secondsFont);

    // Has to follow the loop, which gives every clock the common colour.
    SetForeColor(lblClock1[L], White);
    QFont localName = lblClock[L]->font();
    localName.setBold(true);
    lblClock[L]->setFont(localName);

    const std::optional<QDateTime> now = ClockNow(platform_.clock, settings_.InetMinOffset);
    // When no time can be worked out the clocks are reckoned from 00:00 instead of keeping old
    // digits.
    const QTime T = now ? now->time() : QTime(0, 0);
    const std::array<QString, ZoneCount> texts = ZoneClockTexts(T, L, settings_.DayLight);
    for (int i = 0; i < ZoneCount; ++i)
        lblClock1[i]->setText(texts[i]);
    // Last, because it recolours a clock that the loop has just painted.
    ApplyUTCRule();
}

void frmMain::FillZoneLists()
{
    if (props_)
        props_->FillTimeZones();
    QComboBox* cboZone = picCalc->cboZone;
    // Filled just while empty. SetTimes comes here every minute, and refilling would throw away
    // the zone the operator has picked.
    if (cboZone->count() == 0) {
        for (const ZoneRow& row : ZoneTable)
            cboZone->addItem(QLatin1String(row.name), row.offset);
        cboZone->setCurrentIndex(cboZone->count() - 1);
    }
}

void frmMain::ShowCaption() { setWindowTitle(CaptionText(platform_.clock.Now().date(), settings_.DayLight)); }

// Makes the UTC digits vanish by painting them in the background colour while the last
// synchronisation failed or automatic synchronisation is off. It does not restore the normal
// colour; SetTimes does that.
void frmMain::ApplyUTCRule()
{
    if (!settings_.UTCRule)
        return;
    QLabel* utc = lblClock1[UtcZone];
    // The failure is read from the button's colour, so CheckSync must set that colour before it
    // calls this method.
    if (BackColorOf(cmdSync) == SyncRed)
        SetForeColor(utc, BackColorOf(lblClock1[1]));
    if (!settings_.AutoSync)
        SetForeColor(utc, BackColorOf(utc));
}

// Moves the log on to the current date. The logbook panel stays on the date it was showing and
// just reads it again.
void frmMain::NewDay()
{
    writer_.CloseTodayLog();
    writer_.OpenTodayLog();
    picLog->RefreshLogbook(picLog->LogBookDate);
}

// Goes by the computer's own date, without InetMinOffset, and acts once for each change, whether
// the date moves forwards or back.
void frmMain::DayCheck()
{
    const QDate today = platform_.clock.Now().date();
    if (today != lastDateSeen_) {
        lastDateSeen_ = today;
        NewDay();
    }
}

// The duties of a new minute. They run in a fixed order: date, alarms, schedule, saving, date
// again, caption.
void frmMain::CheckAlarms(int hour, int minute)
{
    // Done before any alarm is logged, so an alarm that expires at 00:00 is entered after the log
    // has changed to the new day.
    DayCheck();
    if (lastMinute_ == minute)
        return;
    lastMinute_ = minute;
    bool expired = false;
    for (int n = 1; n <= state_.alarms.AlarmCount; ++n) {
        // The reference is used again after ShowAlarm, so nothing called from there may delete or
        // move records in the table.
        AlarmRecord& a = state_.alarms.Alarm(n);
        if (!ExpiresAt(a, hour, minute))
            continue;
        ShowAlarm(n);
        a.Ringing = true;
        writer_.WriteLogEntry(QStringLiteral("EA"), a.Safety, QStringLiteral("Alarm Expired for "), a.Message,
                              QString());
        expired = true;
    }
    // Once for the whole batch: several alarms can expire in one minute, and the windows can be
    // arranged properly when all of them are open.
    if (expired) {
        ArrangeAlarmWindows();
        RefreshAlarmList();
        RefreshShownLogbook();
    }
    if (settings_.AutoSync)
        CheckSync(1);
    // Saves at minutes 0, 15, 30 and 45, so a crash loses at most about a quarter of an hour of
    // changes.
    if (minute % 15 == 0)
        SaveAlarmTable();
    // StartSync may have waited on a question past midnight, so the date is looked at again before
    // the caption is drawn.
    DayCheck();
    ShowCaption();
}

// The alarm number and the check-in flag are set before Form_Load, so the window loads already
// bound to its alarm. The list keeps a QPointer, which turns null by itself once the window is
// deleted.
frmAlarm* frmMain::OpenAlarmWindow(int n, bool checkIn)
{
    auto* window = new frmAlarm(platform_, state_, writer_, *this, this);
    window->ExpirePtr = n;
    window->CheckIn = checkIn;
    window->Form_Load();
    window->show();
    alarmWindowsOpened_.append(window);
    return window;
}

void frmMain::ShowAlarm(int n)
{
    picAlarm->EditorUpdating = true;
    picAlarm->SetSelectedAlarm();
    frmAlarm* window = OpenAlarmWindow(n, false);
    AlarmWindows[n] = window;
    // The tag, such as "Alarm3", marks the window as ringing and carries its number;
    // ArrangeAlarmWindows reads both back from it.
    window->SetTag(QStringLiteral("Alarm") + QString::number(n));
    RefreshAlarmList();
}

void frmMain::ArrangeAlarmWindows()
{
    // The loop below uses its entries without a null test, so deleted windows have to leave the
    // list first.
    alarmWindowsOpened_.removeAll(nullptr);
    const QPoint origin = screen() ? screen()->availableGeometry().topLeft() : QPoint();
    int k = 0;
    for (const QPointer<frmAlarm>& opened : std::as_const(alarmWindowsOpened_)) {
        if (!opened->Tag().startsWith(QLatin1String("Alarm")))
            continue;
        k += 1;
        // Cuts off the five letters of "Alarm": "Alarm12" gives 12. Text that is no number gives
        // 0, which the range test turns down.
        const int number = opened->Tag().mid(5).toInt();
        frmAlarm* window = number >= 1 && number <= MaxAlarms ? AlarmWindows[number].data() : nullptr;
        if (!window)
            continue;
        // Two columns and three rows: the fourth window gets c = 3, so column 1, row 1. The
        // seventh starts again at the top left, over the first.
        const int c = (k - 1) % 6;
        const QSize size = window->frameGeometry().size();
        window->move(origin + QPoint((c % 2) * size.width(), (c / 2) * size.height()));
    }
    if (k == 0)
        SetFlash(false); // the last ringing window is answered: back to the normal look
}

// If alarm 3 is deleted, a window on 3 is bound to 0, one on 5 goes to 4 and is tagged "Alarm4",
// and one on 2 stays as it is.
void frmMain::RebindAlarmWindows(int deleted)
{
    // Keep each window with its alarm as the later alarms move down one number.
    for (const QPointer<frmAlarm>& window : std::as_const(alarmWindowsOpened_)) {
        if (!window)
            continue;
        const int n = window->ExpirePtr;
        const bool tagged = window->Tag().startsWith(QLatin1String("Alarm"));
        if (n == deleted) {
            window->Rebind(0);
        } else if (n > deleted) {
            window->Rebind(n - 1);
            if (tagged)
                window->SetTag(QStringLiteral("Alarm") + QString::number(n - 1));
        }
    }
    // Closes the gap in the array, which counts from 1 to MaxAlarms. When the last alarm is
    // deleted the loop does nothing and only the final slot is cleared.
    for (int n = deleted; n < MaxAlarms; ++n)
        AlarmWindows[n] = AlarmWindows[n + 1];
    AlarmWindows[MaxAlarms] = nullptr;
}

void frmMain::CalcExpire(const QString& etime, int ptr) { picAlarm->CalcExpire(etime, ptr); }
void frmMain::DeleteAlarm(int n) { picAlarm->DeleteAlarm(n); }
void frmMain::RefreshAlarmList() { picAlarm->RefreshAlarmList(); }
void frmMain::RefreshShownLogbook() { picLog->RefreshLogbook(picLog->LogBookDate); }

// With three windows calling in the same second, the first call flips the colour and the other two
// return. The first call ever always passes, since the timer is not yet valid.
void frmMain::FlashWindow()
{
    // Several ringing windows tick together: one change a beat, or two windows
    // would undo each other's.
    if (lastFlash_.isValid() && lastFlash_.elapsed() < 1000)
        return;
    lastFlash_.start();
    SetFlash(!flashOn_);
}

void frmMain::SetFlash(bool on)
{
    // The window manager's attention hint, and a change that shows on any
    // desktop: the status bar turns red.
    flashOn_ = on;
    // Starting from the window's own palette means that switching off restores the normal look
    // without a saved copy.
    QPalette bar = palette();
    if (on)
        bar.setColor(QPalette::Window, ColourFromNumber(SyncRed));
    stsBar->setPalette(bar);
    stsBar->setAutoFillBackground(on);
    if (on)
        QApplication::alert(this);
}

void frmMain::Form_Activate()
{
    // The button is there only with automatic synchronisation, a setting that may have changed
    // while another window was active.
    ShowSyncButton(settings_.AutoSync);
    ApplyUTCRule();
}

void frmMain::ShowSyncButton(bool visible) { cmdSync->setVisible(visible); }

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
    imgOnTop->setVisible(!onTop);
    imgOnTop->setEnabled(!onTop);
    imgNotTop->setVisible(onTop);
    imgNotTop->setEnabled(onTop);
    if (onTop)
        StayOnTop(this);
    else
        NotOnTop(this);
}

void frmMain::EndSession()
{
    // Set before close, because Form_QueryUnload reads it during that call to skip the question.
    sessionEnding_ = true;
    close();
}

// If the session ends while the exit question is open, a nested close does the unloading; the
// outer call then gets false from Form_QueryUnload and ignores its own event. Once unloaded, a
// further close is accepted without asking.
void frmMain::closeEvent(QCloseEvent* event)
{
    if (!unloaded_ && !Form_QueryUnload()) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

// Whether the window may unload; the operator confirms when alarms are set.
bool frmMain::Form_QueryUnload()
{
    // Saved before the question, so the table is on disk whatever the answer is.
    SaveAlarmTable();
    if (state_.SetAlarmCount == 0)
        return true;
    // At the end of the session nobody is there to answer: the end goes ahead.
    if (!sessionEnding_) {
        const MessageAnswer answer = platform_.messages.Show(
            {QStringLiteral("Exit Veltrane"), QStringLiteral("You have alarms that are set\rDo you wish to continue ?"),
             MessageButtons::YesNo, MessageIcon::Warning, MessageAnswer::No});
        // The session may have ended the program while the question was open.
        if (answer != MessageAnswer::Yes || unloaded_)
            return false;
    }
    writer_.WriteLogEntry(QStringLiteral("EX"), 0, QStringLiteral("Exit program"), QString(), QString());
    return true;
}

void frmMain::Form_Unload()
{
    if (unloaded_)
        return;
    // Set before the work starts: StopProgram may show a notice and closes other windows, and a
    // close that arrives meanwhile must not start it again.
    unloaded_ = true;
    StopProgram();
}

void frmMain::StopProgram()
{
    // No tick may ring an alarm or start a synchronisation while things are being shut down.
    tmrMain->stop();
    if (storesLoaded_) {
        // Kept in a variable so that both stores are written even if one fails. With the call as
        // the second operand of the condition, a failed alarm save would skip the settings.
        const bool settingsSaved = SaveSettings(settings_, *this, platform_.store);
        if (!SaveAlarmTable() || !settingsSaved)
            platform_.messages.Notice(
                QStringLiteral("Error saving the settings") + QStringLiteral("\r\r") +
                QStringLiteral("The settings file could not be written; changes made in this run are lost."));
    }
    writer_.CloseTodayLog();
    UnloadOtherWindows();
    emit Unloaded();
}

void frmMain::UnloadOtherWindows()
{
    // The sync window, the hidden properties dialog, ringing windows, notes:
    // each closes as it would when answered, and goes.
    QList<QPointer<QWidget>> windows;
    for (QWidget* child : findChildren<QWidget*>())
        if (child->isWindow())
            windows.append(child);
    for (const QPointer<QWidget>& window : std::as_const(windows)) {
        if (!window)
            continue;
        window->close();
        window->deleteLater();
    }
}

// The pointer is kept but not owned, so the object must outlive its use in ShowStatus. The last
// line passes on the present count at once, as alarms may already be set.
void frmMain::AttachSysInfo(SystemEvents& SysInfo1)
{
    sysInfo_ = &SysInfo1;
    connect(&SysInfo1, &SystemEvents::ClockChanged, this, &frmMain::SysInfo1_TimeChanged);
    connect(&SysInfo1, &SystemEvents::SleepComing, this, &frmMain::SysInfo1_SleepComing);
    connect(&SysInfo1, &SystemEvents::SessionEnding, this, &frmMain::EndSession);
    SysInfo1.KeepAwakeForAlarms(state_.SetAlarmCount > 0);
}

void frmMain::SysInfo1_TimeChanged()
{
    // The program's own setting of the clock raises SettingTime meanwhile.
    if (settings_.AutoSync && !state_.SettingTime)
        emit StartSyncRequested(true);
    QCoreApplication::processEvents();
}

void frmMain::SysInfo1_SleepComing()
{
    // The computer cannot be refused here; the table at least survives the sleep.
    SaveAlarmTable();
}

// The logbook panel's controls hold these choices themselves, so there is no second copy to keep
// in step.
bool frmMain::LogOn() const { return picLog->chkLog->isChecked(); }
void frmMain::SetLogOn(bool on) { picLog->chkLog->setChecked(on); }
bool frmMain::LogSafetyOnly() const { return picLog->optSafetyOnly->isChecked(); }

void frmMain::SetLogSafetyOnly(bool safetyOnly)
{
    picLog->optSafetyOnly->setChecked(safetyOnly);
    // A checked radio button in an exclusive group cannot be cleared on its own; checking its
    // partner is what switches the choice.
    picLog->optAll->setChecked(!safetyOnly);
}

void frmMain::EnableAlarmSoundOptions(bool enabled) { picAlarm->EnableSoundOptions(enabled); }

// Yields text such as "3 alarms, 2 set, Logging On, Internet Clock". Nothing calls this on a timer
// here, so code that changes a count, logging or AutoSync has to call it.
void frmMain::ShowStatus()
{
    // The computer stays awake while the set count says alarms are waiting.
    if (sysInfo_)
        sysInfo_->KeepAwakeForAlarms(state_.SetAlarmCount > 0);
    const bool loggingOn = LogOn();
    stsBar->Panel(QStringLiteral("Status"))
        ->setText(QString::number(state_.alarms.AlarmCount) + QStringLiteral(" alarms, ") +
                  QString::number(state_.SetAlarmCount) +
                  (loggingOn ? QStringLiteral(" set, Logging On") : QStringLiteral(" set, Logging Off")) +
                  (settings_.AutoSync ? QStringLiteral(", Internet Clock") : QStringLiteral(", System Clock")));
}

void frmMain::stsBar_PanelClick(const QString& key)
{
    if (key == QLatin1String("Props")) {
        if (!props_)
            LoadClockProps();
        props_->show();
        props_->raise();
        ShowStatus();
    } else if (key == QLatin1String("Exit")) {
        close();
        SaveAlarmTable();
    } else if (key == QLatin1String("Calc")) {
        OpenCalc();
    } else if (key == QLatin1String("Alarm")) {
        OpenAlarm();
    } else if (key == QLatin1String("Log")) {
        OpenLog();
    }
}

// Leaves the panel named by keep alone, so the caller can still see whether it was open and treat
// the click as a toggle.
void frmMain::CloseOtherPanels(const QWidget* keep)
{
    if (CalcOpen && keep != picCalc)
        cmdCloseCalc_Click();
    if (AlarmOpen && keep != picAlarm)
        cmdCloseAlarm_Click();
    if (LogOpen && keep != picLog)
        cmdCloseLog_Click();
}

void frmMain::ShowPanel(QWidget* panel, int panelTwips)
{
    panel->show();
    // For the calculation panel that is 885 + 1305 + 405 = 2595 twips plus the frame.
    SetOuterHeight(ClockPanelHeight + panelTwips + StatusBarHeight + FrameTwips);
}

// A closed panel leaves the layout, which is where the status bar's new top
// edge would have left it: out of view below the window.
void frmMain::ClosePanel(QWidget* panel, bool& open)
{
    // Hidden before the height is set, so that the layout run in SetOuterHeight no longer makes
    // room for it.
    panel->hide();
    SetOuterHeight(ClosedHeight);
    open = false;
}

void frmMain::OpenCalc()
{
    CloseOtherPanels(picCalc);
    // A second click on the same status bar icon closes the panel; the alarm and log panels work
    // the same way.
    if (CalcOpen) {
        cmdCloseCalc_Click();
        return;
    }
    picCalc->InitBoxes();
    ShowPanel(picCalc, CalcPanelHeight);
    CalcOpen = true;
    RefreshSunLine();
}

void frmMain::OpenAlarm()
{
    CloseOtherPanels(picAlarm);
    if (AlarmOpen) {
        cmdCloseAlarm_Click();
        return;
    }
    ShowPanel(picAlarm, AlarmPanelHeight);
    AlarmOpen = true;
}

void frmMain::OpenLog()
{
    CloseOtherPanels(picLog);
    if (LogOpen) {
        cmdCloseLog_Click();
    } else {
        picLog->RefreshLogbook(picLog->LogBookDate);
        ShowPanel(picLog, LogPanelHeight);
        LogOpen = true;
    }
    // Runs on closing as well as on opening.
    picLog->EnableLoggingChoices();
}

void frmMain::cmdCloseCalc_Click() { ClosePanel(picCalc, CalcOpen); }
void frmMain::cmdCloseAlarm_Click() { ClosePanel(picAlarm, AlarmOpen); }
void frmMain::cmdCloseLog_Click() { ClosePanel(picLog, LogOpen); }

void frmMain::RefreshSunLine()
{
    picCalc->ShowSunLine(TodaysSunLine(settings_, state_.CoordinatesValid, platform_.clock.Now().date()));
}

void frmMain::cmdTables_Click()
{
    if (!tables_) {
        tables_ = new frmSSTables(platform_.messages, platform_.printer, settings_, this);
        // Closing the window deletes it, so the next click must find tables_ null in order to
        // build a new one.
        tables_->setAttribute(Qt::WA_DeleteOnClose);
    }
    tables_->show();
    tables_->raise();
    tables_->activateWindow();
}

bool frmMain::SaveAlarmTable()
{
    // Before start-up has read the table, writing it would wipe the stored alarms.
    return !storesLoaded_ || SaveAlarms(state_.alarms, platform_.store);
}

// Mode 0 redraws the button from SyncOk, mode 1 starts an automatic attempt if one is due, and
// mode 2 starts the operator's attempt at once. Other values do nothing.
void frmMain::CheckSync(int mode)
{
    switch (mode) {
    case 0:
        cmdSync->setText(QStringLiteral("Clock Sync"));
        SetBackColor(cmdSync, state_.SyncOk ? SyncGreen : SyncRed);
        if (!state_.SyncOk)
            cmdSync->repaint();
        cmdSync->setToolTip(NextSyncTip(settings_, platform_.clock));
        // After the colour is set, since the rule reads it from the button.
        ApplyUTCRule();
        break;
    case 1: {
        const std::optional<QDateTime> now = ClockNow(platform_.clock, settings_.InetMinOffset);
        // Without a usable time nothing can be judged due, so the schedule waits for the next
        // minute.
        if (now && SyncDue(settings_.LastSync, settings_.AutoSyncHrs, *now))
            StartSync(true);
        break;
    }
    case 2:
        StartSync(false);
        break;
    default:
        break;
    }
}

// Leads to an attempt unless one is running or the operator declines to connect. The flag
// automatic reaches the sync window as AutoUpdate.
void frmMain::StartSync(bool automatic)
{
    if (state_.SyncBusy)
        return;
    const bool dialUp = DialUpActive();
    if (settings_.Connection == 1 && !dialUp) {
        // When the question was opened by a click, the timer keeps ticking behind it; without this
        // flag a due schedule would open a second one.
        if (state_.DialPromptOpen)
            return;
        state_.DialPromptOpen = true;
        const MessageAnswer answer =
            platform_.messages.Show({ProgramTitle(),
                                     QStringLiteral("Internet Dial-Up connection not active.") + QLatin1Char('\r') +
                                         QStringLiteral("Proceed to connect?"),
                                     MessageButtons::YesNo, MessageIcon::Information, MessageAnswer::Yes});
        state_.DialPromptOpen = false;
        // Declining changes nothing if automatic synchronisation is off. With it on, the refusal
        // counts as a failed attempt and is put off by 15 minutes.
        if (answer == MessageAnswer::No) {
            if (!settings_.AutoSync)
                return;
            state_.SyncOk = false;
            // Must come before the message, whose due time is worked out from the LastSync changed
            // here.
            PostponeSync(15);
            MessageWindow().ShowMessage(
                QStringLiteral("Will try again at: ") +
                DueTimeText(settings_.LastSync, settings_.AutoSyncHrs, platform_.clock, settings_.InetMinOffset));
            CheckSync(0);
            return;
        }
    }
    // Built at the first attempt and used again for later ones. Its callbacks lead back to this
    // window, its parent.
    if (!autoSync_)
        autoSync_ = new frmAutoSync(
            platform_, state_, MessageWindow(),
            {[this](int m) { CheckSync(m); }, [this](int m) { PostponeSync(m); }, [this] { SetTimes(); }}, this);
    // Set before the window is shown, because the attempt begins when the window becomes active.
    autoSync_->AutoUpdate = automatic;
    autoSync_->show();
    autoSync_->raise();
    autoSync_->activateWindow();
    QCoreApplication::processEvents();
}

// There is no separate retry time: LastSync itself is rewritten, so the due test in CheckSync and
// the tool tip both follow. Without a usable time it stays unchanged.
void frmMain::PostponeSync(int minutes)
{
    const std::optional<QDateTime> now = ClockNow(platform_.clock, settings_.InetMinOffset);
    if (!now)
        return;
    settings_.LastSync = PostponedLastSync(*now, minutes);
    cmdSync->setToolTip(NextSyncTip(settings_, platform_.clock));
}

bool frmMain::DialUpActive() const { return platform_.dialUp.DialUpActive(); }

void frmMain::cmdSync_Click()
{
    CheckSync(2);
    cmdSync->setDefault(false);
    focusNextChild();
}

// Made when first needed and then kept. The sync window holds a reference to it, so it must not be
// replaced or deleted while autoSync_ is in use.
frmMessage& frmMain::MessageWindow()
{
    if (!syncMessage_)
        syncMessage_ = new frmMessage(platform_.messages, this);
    return *syncMessage_;
}
