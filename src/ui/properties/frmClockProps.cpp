/*
 * Lets the operator edit the clock's settings, with most controls writing into settings_ at once
 * and signals telling the owner what to redraw or synchronise. The constructor builds the controls
 * and connects the handlers; Form_Load then loads the stored values through those handlers, and
 * each showing refreshes part of them. The choice between computer and Internet time runs through
 * SetState, which also adjusts the offset and the sync state. The clock font waits in the sample
 * label until OK, which also checks the coordinates. OK hides the dialog for another use, while
 * Cancel hides and deletes it.
 */
#include "ui/properties/frmClockProps.h"

#include "core/ClockTime.h"
#include "core/Colours.h"
#include "core/Conversions.h"
#include "core/Settings.h"
#include "core/TimeServers.h"
#include "core/ZoneTable.h"
#include "platform/clock/ComputerClock.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/MessageBoxes.h"
#include "program/ProgramState.h"
#include "properties/PropertiesRules.h"
#include "properties/StartWithWindows.h"
#include "sun/SunTimes.h"
#include "ui/widgets/ColourSwatch.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/DigitsField.h"
#include "ui/widgets/Painting.h"
#include "ui/widgets/TimeField.h"
#include "ui/widgets/Twips.h"
#include "ui/widgets/WindowOps.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QLabel* Caption(const char* name, const char* text) { return Named(new QLabel(QString::fromUtf8(text)), name); }

// A text box that shows a colour and opens the colour dialog when clicked, or
// when Space or Return is pressed in it.
ColourSwatch* Swatch(const char* name)
{
    auto* swatch = Named(new ColourSwatch, name);
    swatch->setAccessibleDescription(QStringLiteral("Space opens the color dialog"));
    swatch->setCursor(Qt::PointingHandCursor);
    swatch->setToolTip(QStringLiteral("Click here to change color"));
    swatch->setFixedSize(Scaled(40), Scaled(22));
    return swatch;
}

QComboBox* Combo(const char* name, bool editable)
{
    auto* combo = Named(new QComboBox, name);
    combo->setEditable(editable);
    combo->setInsertPolicy(QComboBox::NoInsert); // typed text is not added to the list
    return combo;
}

// Fills a list without running its handlers; the entry is then chosen as usual.
void Fill(QComboBox* combo, const QStringList& entries)
{
    // clear() and the first entry added both move the current index. Unblocked, filling the hours
    // would select entry 0 and its handler would overwrite AutoSyncHrs with 1.
    const QSignalBlocker quiet(combo);
    combo->clear();
    combo->addItems(entries);
}

bool IsPressKey(const QEvent* event)
{
    // The type is tested first, because the cast below is valid only for a key event. Key_Enter is
    // the key on the number pad, Key_Return the main one.
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The list entry index, or nothing when it is not one of the list.
void Select(QComboBox* combo, int index) { combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1); }

} // namespace

// The order matters: the two frames create the controls that Connect uses, and Form_Load must
// follow before the first showing. Showing runs SetState, which copies the state of optInternet
// into AutoSync; with the button not yet set from the settings, a stored true would be lost.
frmClockProps::frmClockProps(const Platform& platform, ProgramState& state, QWidget* parent)
    : QDialog(parent), platform_(platform), state_(state), settings_(state.settings)
{
    setObjectName(QStringLiteral("frmClockProps"));
    setWindowTitle(QStringLiteral("Clock Properties"));

    auto* frames = new QHBoxLayout;
    frames->addWidget(BuildGeneral());
    frames->addWidget(BuildClock());

    cmdOK = Named(new QPushButton(QStringLiteral("OK")), "cmdOK");
    // Return anywhere in the dialog presses OK unless a control takes the key, as the colour
    // swatches do through eventFilter.
    cmdOK->setDefault(true);
    cmdCancel = Named(new QPushButton(QStringLiteral("Cancel")), "cmdCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(frames);
    layout->addLayout(buttons);
    // The dialog keeps the size its layout asks for, so the operator cannot resize it, and it
    // adapts when lblOffset appears or the sample font grows.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Connect();
    ShowLocks();
}

// Builds a grid of four columns, one subject to a row. The controls are created without a parent;
// the layouts hand them to the frame, and the frame goes to the dialog when the constructor adds
// it, so Qt deletes them with the dialog.
QGroupBox* frmClockProps::BuildGeneral()
{
    auto* frame = Named(new QGroupBox(QStringLiteral("General")), "Frame2");
    auto* grid = new QGridLayout(frame);

    Check1 = Named(new QCheckBox(QStringLiteral("Audible Alarm")), "Check1");
    chkWinStart = Named(new QCheckBox, "chkWinStart");
    chkWinStart->setToolTip(QStringLiteral("Check if you want Veltrane to start automatically"));
    auto* label12 = Caption("Label12", "Start with Windows");
    LabelFor(label12, chkWinStart);
    auto* winStart = new QHBoxLayout;
    winStart->addWidget(chkWinStart);
    winStart->addWidget(label12);
    winStart->addStretch();
    grid->addWidget(Check1, 0, 0, 1, 2);
    grid->addLayout(winStart, 0, 2, 1, 2);

    Text1 = Named(new QLineEdit, "Text1");
    // The path is not typed: it changes through cmdBrowse_Click, which first tests that the sound
    // plays.
    Text1->setReadOnly(true);
    Text1->setMinimumWidth(Scaled(170));
    cmdBrowse = Named(new QPushButton(QStringLiteral("Browse...")), "cmdBrowse");
    grid->addWidget(LabelFor(Caption("Label5", "Default Sound Clip"), Text1), 1, 0, 1, 4);
    SayAs(cmdBrowse, QStringLiteral("Browse..."), QStringLiteral("Choose the default sound clip"));
    grid->addWidget(Text1, 2, 0, 1, 3);
    grid->addWidget(cmdBrowse, 2, 3);

    auto* coordinates = new QGridLayout;
    // The second argument differs only for the longitude degrees, which need three digits. What
    // the four fields hold together is judged when OK calls CheckCoordinates.
    edtLat = new DigitsField("edtLat", "99", 34);
    edtLatMinutes = new DigitsField("edtLatMinutes", "99", 34);
    edtLatMinutes->setToolTip(QStringLiteral("Enter minutes 0-59"));
    edtLong = new DigitsField("edtLong", "999", 42);
    edtLongMinutes = new DigitsField("edtLongMinutes", "99", 34);
    SayAs(edtLat, QStringLiteral("Latitude degrees"));
    SayAs(edtLatMinutes, QStringLiteral("Latitude minutes"));
    SayAs(edtLong, QStringLiteral("Longitude degrees"));
    SayAs(edtLongMinutes, QStringLiteral("Longitude minutes"));
    coordinates->addWidget(Caption("Label6", "Lat."), 0, 0);
    coordinates->addWidget(edtLat, 0, 1);
    coordinates->addWidget(Caption("Label8", "Deg."), 0, 2);
    coordinates->addWidget(edtLatMinutes, 0, 3);
    coordinates->addWidget(Caption("Label10", "Min."), 0, 4);
    coordinates->addWidget(Caption("Label7", "Long."), 1, 0);
    coordinates->addWidget(edtLong, 1, 1);
    coordinates->addWidget(Caption("Label9", "Deg."), 1, 2);
    coordinates->addWidget(edtLongMinutes, 1, 3);
    coordinates->addWidget(Caption("Label11", "Min."), 1, 4);
    // The empty sixth column takes the spare width, which keeps the fields together at the left.
    coordinates->setColumnStretch(5, 1);
    grid->addWidget(Caption("lbl22", "Location Coordinates for Sunrise/Sunset   "), 3, 0, 1, 4);
    grid->addLayout(coordinates, 4, 0, 1, 4);

    edtDefault = Named(new TimeField, "edtDefault");
    QFont twelve = edtDefault->font();
    twelve.setPointSizeF(LayoutPoints(12));
    edtDefault->setFont(twelve);
    edtDefault->setFixedWidth(Scaled(70));
    grid->addWidget(LabelFor(Caption("Label13", "Default Safety Check Interval"), edtDefault), 5, 0, 1, 3);
    grid->addWidget(edtDefault, 5, 3);

    chkJournal = Named(new QCheckBox(QStringLiteral("Send logbook entries to the system journal")), "chkJournal");
    chkJournal->setToolTip(QStringLiteral("Each logbook entry also goes to the computer's journal, where a centre can "
                                          "collect the safety events of every desk"));
    grid->addWidget(chkJournal, 6, 0, 1, 4);

    spnEscalate = Named(new QSpinBox, "spnEscalate");
    // The special text stands for the lowest value of the range, so 0 reads "never". With another
    // minimum that word would move to the new lowest value.
    spnEscalate->setRange(0, MaxEscalateMinutes);
    spnEscalate->setSuffix(QStringLiteral(" min"));
    spnEscalate->setSpecialValueText(QStringLiteral("never"));
    spnEscalate->setToolTip(
        QStringLiteral("A safety check alarm still unanswered this many minutes after it began to "
                       "ring is marked overdue, sounds more urgently and is logged again (0: never)"));
    grid->addWidget(LabelFor(Caption("lblEscalate", "Overdue Safety Check after"), spnEscalate), 7, 0, 1, 3);
    grid->addWidget(spnEscalate, 7, 3);
    // The empty row below takes the spare height when the Clock frame beside this one is taller.
    grid->setRowStretch(8, 1);
    return frame;
}

// Uses one grid for two blocks: the time sample spans rows 3 to 5 beside the colours and the font
// button, and the time source spans rows 6 to 8 beside the site, interval and connection. A row
// inserted between them means moving these spans too.
QGroupBox* frmClockProps::BuildClock()
{
    auto* frame = Named(new QGroupBox(QStringLiteral("Clock")), "Frame1");
    auto* grid = new QGridLayout(frame);

    // The zone can only be picked, since its list index is what is stored.
    cboTimeZone = Combo("cboTimeZone", false);
    chkDayLight = Named(new QCheckBox(QStringLiteral("Daylight Time")), "chkDayLight");
    chkDayLight->setToolTip(QStringLiteral("Check if you are currently under daylight time"));
    chkAutoDayLight = Named(new QCheckBox(QStringLiteral("As the computer")), "chkAutoDayLight");
    chkAutoDayLight->setToolTip(QStringLiteral("Daylight time follows the computer's own time zone"));
    grid->addWidget(LabelFor(Caption("Label2", "Local Time Zone"), cboTimeZone), 0, 0);
    grid->addWidget(cboTimeZone, 0, 1, 1, 2);
    auto* daylight = new QVBoxLayout;
    daylight->addWidget(chkDayLight);
    daylight->addWidget(chkAutoDayLight);
    grid->addLayout(daylight, 0, 3);
    chkUTCRule = Named(new QCheckBox(QStringLiteral("Turn off UTC clock if not synchronized to an Internet clock ")),
                       "chkUTCRule");
    grid->addWidget(chkUTCRule, 1, 0, 1, 4);

    lblSet = Named(new QLabel, "lblSet");
    lblSet->setAlignment(Qt::AlignCenter);
    lblSet->setMinimumSize(Scaled(120), Scaled(44));
    lblSet->setFrameShape(QFrame::Panel);
    lblSet->setFrameShadow(QFrame::Sunken);
    grid->addWidget(Caption("Label1", "Current Local Time"), 2, 0);
    grid->addWidget(lblSet, 3, 0, 3, 1);

    txtBack = Swatch("txtBack");
    txtFore = Swatch("txtFore");
    cmdFont = Named(new QPushButton(QStringLiteral("Clock Font")), "cmdFont");
    grid->addWidget(LabelFor(Caption("Label3", "Background Color"), txtBack), 3, 1);
    grid->addWidget(txtBack, 3, 2);
    grid->addWidget(LabelFor(Caption("Label4", "Font Color"), txtFore), 4, 1);
    grid->addWidget(txtFore, 4, 2);
    grid->addWidget(cmdFont, 5, 1, 1, 2, Qt::AlignLeft);

    grid->addWidget(BuildTimeSource(), 6, 0, 3, 1);
    // The site may be typed freely and is stored as text, while the hours and the connection are
    // stored by list index.
    cboSyncSite = Combo("cboSyncSite", true);
    cboSyncHours = Combo("cboSyncHours", true);
    cboConnection = Combo("cboConnection", true);
    grid->addWidget(LabelFor(Caption("Label15", "Clock Site"), cboSyncSite), 6, 1);
    grid->addWidget(cboSyncSite, 6, 2, 1, 2);
    grid->addWidget(LabelFor(Caption("Label14", "Interval (hrs)"), cboSyncHours), 7, 1);
    grid->addWidget(cboSyncHours, 7, 2);
    grid->addWidget(LabelFor(Caption("Label16", "Connection"), cboConnection), 8, 1);
    grid->addWidget(cboConnection, 8, 2, 1, 2);

    cmdSync = Named(new QPushButton(QStringLiteral("Set Computer's Clock to Internet Clock")), "cmdSync");
    cmdSync->setToolTip(QStringLiteral("Set your computer clock to a master Internet clock"));
    // Room for the whole text at any scale: the layout may give a button less than it asks.
    cmdSync->setMinimumWidth(cmdSync->sizeHint().width() + cmdSync->fontMetrics().averageCharWidth() * 2);
    // Stays empty until SetState writes the time difference into it or hides it.
    lblOffset = Named(new QLabel, "lblOffset");
    grid->addWidget(cmdSync, 9, 0);
    grid->addWidget(lblOffset, 9, 1, 1, 3);
    return frame;
}

// cmdSetInet belongs to the Internet choice and cmdSync, outside this frame, to the computer's
// clock; SetState enables one and disables the other.
QGroupBox* frmClockProps::BuildTimeSource()
{
    auto* frame = Named(new QGroupBox(QStringLiteral("Time Source")), "Frame3");
    optPC = Named(new QRadioButton(QStringLiteral("Use Computer's Clock")), "optPC");
    optInternet = Named(new QRadioButton(QStringLiteral("Use Internet Clock")), "optInternet");
    optInternet->setToolTip(QStringLiteral("Requires Internet Connection"));
    OptionGroup({optPC, optInternet});
    cmdSetInet = Named(new QPushButton(QStringLiteral("Sync Now")), "cmdSetInet");
    auto* column = new QVBoxLayout(frame);
    column->addWidget(optPC);
    column->addWidget(optInternet);
    column->addWidget(cmdSetInet, 0, Qt::AlignLeft);
    return frame;
}

// Handlers run for the program's own changes as well as the operator's.
void frmClockProps::Connect()
{
    connect(Check1, &QCheckBox::toggled, this, [this](bool on) { settings_.Audible = on; });
    // The operator's tick: a sound that cannot be heard is not switched on without a word.
    connect(Check1, &QCheckBox::clicked, this, [this](bool on) {
        // setChecked fires toggled but not clicked. Unticking here therefore sets Audible back to
        // false without testing the sound again, and loading the box in Form_Load starts no test
        // either.
        if (on)
            CheckChosenSound(platform_.player, platform_.messages, settings_.Sound, this, [this](bool plays) {
                if (!plays)
                    Check1->setChecked(false);
            });
    });
    connect(chkDayLight, &QCheckBox::toggled, this, [this](bool on) {
        // Stored before the signal, so that a listener already reads the new value from the
        // settings.
        settings_.DayLight = on;
        emit DayLightChanged();
    });
    connect(chkAutoDayLight, &QCheckBox::toggled, this, [this](bool on) {
        settings_.AutoDayLight = on;
        // While daylight time follows the computer, the operator cannot set it by hand.
        SetEnabled(chkDayLight, !on);
        // Followed at once; the box's own handler redraws what depends on it.
        bool dayLight = settings_.DayLight;
        // Works on a local copy, so that the setting changes only through chkDayLight. If the copy
        // goes from false to true, the box toggles, its handler stores true and DayLightChanged
        // goes out; an unchanged value causes no signal.
        if (FollowComputerDaylight(on, settings_.Zone, dayLight, platform_.clock))
            chkDayLight->setChecked(dayLight);
    });
    connect(chkUTCRule, &QCheckBox::toggled, this, [this](bool on) { settings_.UTCRule = on; });
    connect(chkJournal, &QCheckBox::toggled, this, [this](bool on) { settings_.LogToJournal = on; });
    connect(spnEscalate, &QSpinBox::valueChanged, this,
            [this](int minutes) { settings_.EscalateMinutes = static_cast<std::int16_t>(minutes); });
    connect(chkWinStart, &QCheckBox::toggled, this, [this](bool on) {
        // Takes effect at the tick, not at OK. Form_Load gets here too when the stored value is
        // true, because the box starts unticked; a stored false toggles nothing.
        settings_.StartWithWindows = on;
        ApplyStartWithWindows(settings_.StartWithWindows, platform_.startup, ShortcutTarget());
    });
    connect(cboTimeZone, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The index is -1 when nothing is selected, for instance when Select was given a zone
        // outside the list; the stored zone then stays.
        if (index >= 0) {
            settings_.Zone = index;
            emit ZoneChanged();
        }
    });
    connect(cboSyncSite, &QComboBox::editTextChanged, this, [this](const QString& text) { settings_.SyncSite = text; });
    // Stored as hours, not as an index: the sixth entry has index 5 and gives 6. This rests on the
    // list beginning with 1, and Select in Form_Load and Form_Activate subtracts the same 1.
    connect(cboSyncHours, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            settings_.AutoSyncHrs = static_cast<std::int16_t>(index + 1);
    });
    // The index itself is stored, 0 for the direct and 1 for the dial-up entry, so a new order of
    // the entries in Form_Load would change the meaning of stored settings.
    connect(cboConnection, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            settings_.Connection = static_cast<std::int16_t>(index);
    });
    // value is a pointer to a member of SettingsValues, so one handler serves the four fields,
    // each writing its own setting. The event filter selects the whole text when a field gets the
    // focus.
    for (const auto& [field, value] : Coordinates()) {
        connect(field, &DigitsField::ValueChanged, this,
                [this, value](const QString& text) { settings_.*value = text; });
        field->installEventFilter(this);
    }
    connect(edtDefault, &QLineEdit::textChanged, this, [this] { settings_.DefaultInterval = edtDefault->Value(); });
    // One button of the pair is enough: choosing optPC switches optInternet off, which fires
    // toggled as well.
    connect(optInternet, &QRadioButton::toggled, this, &frmClockProps::SetState);
    txtBack->installEventFilter(this);
    txtFore->installEventFilter(this);

    connect(cmdBrowse, &QPushButton::clicked, this, &frmClockProps::cmdBrowse_Click);
    connect(cmdFont, &QPushButton::clicked, this, &frmClockProps::cmdFont_Click);
    // The two buttons differ only in the order of the steps that follow the request, described at
    // SyncButton_Click.
    connect(cmdSetInet, &QPushButton::clicked, this, [this] { SyncButton_Click(false); });
    connect(cmdSync, &QPushButton::clicked, this, [this] { SyncButton_Click(true); });
    connect(cmdOK, &QPushButton::clicked, this, &frmClockProps::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmClockProps::cmdCancel_Click);
}

// The one table of which field belongs to which setting, shared by Connect, Form_Load and
// cmdOK_Click so that they cannot disagree. The fields exist only after BuildGeneral.
std::array<std::pair<DigitsField*, QString SettingsValues::*>, 4> frmClockProps::Coordinates() const
{
    return {{
        {edtLat, &SettingsValues::LatDeg},
        {edtLatMinutes, &SettingsValues::LatMin},
        {edtLong, &SettingsValues::LongDeg},
        {edtLongMinutes, &SettingsValues::LongMin},
    }};
}

// Runs with the handlers already connected, so most assignments write the same value back and
// start whatever the handler does. Lists are filled with signals blocked and the stored entry is
// selected afterwards.
void frmClockProps::Form_Load()
{
    QStringList hours;
    for (int h = MinSyncHours; h <= MaxSyncHours; ++h)
        hours << QString::number(h);
    Fill(cboSyncHours, hours);
    // 6 hours select index 5. A value outside the list selects nothing, and the handler ignores
    // -1, so the setting is kept.
    Select(cboSyncHours, settings_.AutoSyncHrs - 1);

    Fill(cboSyncSite, TimeServers());
    // Set as text rather than by index, so a server that is not in the list is shown too.
    cboSyncSite->setEditText(settings_.SyncSite);

    FillTimeZones();

    lblSet->setFont(FontOf(settings_.ClockFont));
    // The font colour is stored as text. When it is not a number, White is shown and the setting
    // stays as it is.
    const int foreColor = Conversions::ToInt32(settings_.ForeColor).value_or(White);
    SetBackColor(lblSet, settings_.BackColor);
    SetForeColor(lblSet, foreColor);
    txtBack->SetColour(settings_.BackColor);
    txtFore->SetColour(foreColor);

    Text1->setText(settings_.Sound);
    Check1->setChecked(settings_.Audible);
    // Comes before chkAutoDayLight, whose handler may correct this box to the computer's daylight
    // time; in the other order the stored value would undo that.
    chkDayLight->setChecked(settings_.DayLight);
    chkAutoDayLight->setChecked(settings_.AutoDayLight);
    // Needed besides the handler: setting an unticked box to false fires no signal, so its handler
    // would not run.
    SetEnabled(chkDayLight, !settings_.AutoDayLight);

    // A stored coordinate that its field cannot hold ("-20", "200") is shown as
    // the field holds it, and replaced by that only when OK confirms it.
    for (const auto& [field, value] : Coordinates()) {
        const QSignalBlocker quiet(field);
        field->SetValue(settings_.*value);
    }
    chkWinStart->setChecked(settings_.StartWithWindows);
    chkJournal->setChecked(settings_.LogToJournal);
    spnEscalate->setValue(settings_.EscalateMinutes);
    edtDefault->SetValue(settings_.DefaultInterval);

    (settings_.AutoSync ? optInternet : optPC)->setChecked(true);

    // Filled in the order of the stored numbers, 0 and then 1.
    Fill(cboConnection, {QStringLiteral("Direct Connection"), QStringLiteral("Dial-up Connection")});
    Select(cboConnection, settings_.Connection);

    StayOnTop(this);
    // With optPC chosen, optInternet was never on and fires no signal, so this call is what brings
    // the controls and settings into the computer-clock state.
    SetState();
}

void frmClockProps::FillTimeZones()
{
    {
        // The inner block ends the silence before Select. The first item added would otherwise
        // select itself and store zone 0 over the operator's; afterwards the handler must run, so
        // that choosing the stored zone emits ZoneChanged.
        const QSignalBlocker quiet(cboTimeZone);
        cboTimeZone->clear();
        for (const ZoneRow& row : ZoneTable)
            cboTimeZone->addItem(QLatin1String(row.listText), row.offset);
    }
    Select(cboTimeZone, settings_.Zone);
}

// Beside the main window, whose clocks show the changes as they are made.
void frmClockProps::setVisible(bool visible)
{
    // Only the change from hidden to visible moves the dialog; a repeated call leaves it where the
    // operator put it. It is placed before the base class shows it, so it does not appear
    // elsewhere first.
    if (visible && !isVisible() && parentWidget())
        PlaceBeside(this, parentWidget()->window());
    QDialog::setVisible(visible);
}

// Also runs when the dialog is shown again after OK, which only hid it, so values changed in the
// meantime are picked up.
void frmClockProps::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void frmClockProps::Form_Activate()
{
    // Comes before the time is shown, because with the computer's clock SetState puts the offset
    // back to "0" and ShowClockTime uses that offset.
    SetState();
    ShowClockTime();
    Select(cboSyncHours, settings_.AutoSyncHrs - 1);
    cboSyncSite->setEditText(settings_.SyncSite);
    // The rule's box gets its stored value here, at each showing, and not in Form_Load.
    chkUTCRule->setChecked(settings_.UTCRule);
}

void frmClockProps::ShowClockTime() { lblSet->setText(ClockTimeText(platform_.clock, settings_.InetMinOffset)); }

// For a change made outside the dialog. With the signals blocked the box neither writes the
// setting back nor emits DayLightChanged, which would answer the change with another one.
void frmClockProps::ShowDayLight()
{
    const QSignalBlocker quiet(chkDayLight);
    chkDayLight->setChecked(settings_.DayLight);
}

// Turns the radio buttons into settings, enabled controls and signals. It does more than refresh
// the display: with the computer's clock chosen, each call clears the offset and the sync state,
// and with the Internet clock each call asks for a look at the schedule.
void frmClockProps::SetState()
{
    const bool internet = optInternet->isChecked();
    settings_.AutoSync = internet;
    if (internet) {
        SetEnabled(cboSyncSite, true);
        SetEnabled(cboSyncHours, true);
        SetEnabled(cboConnection, true);
        cmdSync->setEnabled(false);
        cmdSetInet->setEnabled(true);
        emit SyncButtonWanted(true);
        emit CheckSyncRequested();
        lblOffset->setVisible(true);
        // Read after CheckSyncRequested, so an offset that a directly connected listener has just
        // changed is the one shown.
        lblOffset->setText(TimeDifferenceText(settings_.InetMinOffset));
    } else {
        emit SyncButtonWanted(false);
        // Only the interval is disabled, since it serves the automatic synchronisation. The site
        // and the connection are left alone, as cmdSync can still ask for a synchronisation.
        SetEnabled(cboSyncHours, false);
        cmdSync->setEnabled(true);
        cmdSetInet->setEnabled(false);
        // Must come before LastSync is worked out, so that the time used carries no Internet
        // correction. With 6 hours at 14:00, LastSync becomes 08:00, a full interval back.
        settings_.InetMinOffset = QStringLiteral("0");
        settings_.LastSync =
            HoursBefore(ClockTimeText(platform_.clock, settings_.InetMinOffset), settings_.AutoSyncHrs);
        // Cleared before ClocksToRedraw, so that the redraw finds both the offset and the flag in
        // their new state.
        state_.SyncOk = false;
        emit ClocksToRedraw();
        lblOffset->setVisible(false);
    }
}

// Serves two kinds of control: the coordinate fields, whose text is selected on focus, and the
// colour swatches, which act like buttons. Except for a key press on a swatch, events go on to
// their control.
bool frmClockProps::eventFilter(QObject* watched, QEvent* event)
{
    // The selection waits for the next turn of the event loop. The field is the timer's context
    // object, so nothing is called if it has been deleted by then.
    if (event->type() == QEvent::FocusIn) {
        // After the click that gave the focus has placed the cursor.
        if (auto* field = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, field, &QLineEdit::selectAll);
    } else if ((event->type() == QEvent::MouseButtonRelease || IsPressKey(event)) &&
               (watched == txtBack || watched == txtFore) && static_cast<QWidget*>(watched)->isEnabled()) {
        if (watched == txtBack)
            txtBack_Click();
        else
            txtFore_Click();
        // True stops the key press here. A mouse release returns false, so the swatch still
        // receives it and can finish its own handling of the click.
        return event->type() == QEvent::KeyPress; // Return is not the dialog's OK here
    }
    return QDialog::eventFilter(watched, event);
}

void frmClockProps::cmdBrowse_Click()
{
    const std::optional<QString> chosen =
        platform_.dialogs.OpenFile(QStringLiteral("Alarm"), QStringLiteral("Wave (*.Wav)|*.Wav"), settings_.Sound);
    // No value means that the file dialog was cancelled; the old clip stays.
    if (!chosen)
        return;
    // The file name is copied into the callback, which may then outlive the local variable. The
    // setting and the text box change together, and only when the sound plays.
    CheckChosenSound(platform_.player, platform_.messages, *chosen, this, [this, file = *chosen](bool plays) {
        if (!plays)
            return;
        settings_.Sound = file;
        Text1->setText(file);
    });
}

void frmClockProps::txtBack_Click()
{
    // There is no separate result for a cancelled dialog: the returned colour is applied in any
    // case, to the swatch, the setting and the sample.
    const int colour = platform_.dialogs.ChooseColour(settings_.BackColor);
    txtBack->SetColour(colour);
    settings_.BackColor = colour;
    SetBackColor(lblSet, colour);
}

void frmClockProps::txtFore_Click()
{
    // The setting is text, so it is turned into a number for the dialog, with White for text that
    // is none, and the answer goes back as decimal digits: 255 is stored as "255".
    const int colour = platform_.dialogs.ChooseColour(Conversions::ToInt32(settings_.ForeColor).value_or(White));
    txtFore->SetColour(colour);
    settings_.ForeColor = QString::number(colour);
    SetForeColor(lblSet, colour);
}

// Changes only the sample label. cmdOK_Click reads the font back from there, so the label is the
// place where the choice waits.
void frmClockProps::cmdFont_Click()
{
    const FontRecord& clock = settings_.ClockFont;
    // The dialog lists the faces installed: a stored name such as "Arial" is drawn
    // with a face of another name, and the dialog would not find it.
    const QString shownFace = QFontInfo(FontOf(clock)).family();
    const std::optional<FontChoice> chosen =
        platform_.dialogs.ChooseFont({shownFace, clock.Size, clock.Bold, clock.Italic});
    if (!chosen)
        return;
    QFont font = lblSet->font();
    // When the operator leaves the face alone, the stored name is kept instead of the installed
    // face that stands in for it. A stored "Arial" thus stays "Arial" after a mere change of size.
    font.setFamily(chosen->name == shownFace ? clock.Name : chosen->name);
    // Qt accepts only point sizes above zero; otherwise the sample keeps its size.
    if (chosen->size > 0)
        font.setPointSizeF(chosen->size);
    font.setBold(chosen->bold);
    font.setItalic(chosen->italic);
    lblSet->setFont(font);
}

// The request goes out first, and both orders end with the same two displays brought up to date.
// For cmdSync SetState runs first, because it clears the offset that the time shown depends on.
// For cmdSetInet the time is shown first, and SetState then refreshes the difference and asks for
// the schedule check.
void frmClockProps::SyncButton_Click(bool setStateFirst)
{
    emit StartSyncRequested();
    if (setStateFirst)
        SetState();
    ShowClockTime();
    if (!setStateFirst)
        SetState();
}

// Writes the setting only; the combo box catches up when Form_Activate next runs. OK and Cancel
// both call it, so neither leaves without passing the site through SyncSiteOrDefault.
void frmClockProps::DefaultSiteIfEmpty() { settings_.SyncSite = SyncSiteOrDefault(cboSyncSite->currentText()); }

// Settles the site, then the coordinates, then the font, and emits Applied only when all of them
// are stored. A coordinate problem ends it early with the dialog still open.
void frmClockProps::cmdOK_Click()
{
    DefaultSiteIfEmpty();
    // Loading the fields was silent, so a stored value that a field could not hold is still in the
    // settings. It is replaced by the digits on display here, before the check, while a value the
    // field does show is left untouched.
    for (const auto& [field, value] : Coordinates())
        if (!field->Shows(settings_.*value))
            settings_.*value = field->Digits();
    const QString problems = CheckCoordinates(settings_.LatDeg, settings_.LatMin, settings_.LongDeg, settings_.LongMin);
    if (!problems.isEmpty()) {
        // The rejected entries stay in the fields and the settings for correction; this flag marks
        // them as unusable meanwhile.
        state_.CoordinatesValid = false;
        platform_.messages.NoticeFor(this,
                                     QStringLiteral("There is an error in the coordinates you entered: ") +
                                         QStringLiteral("\r\r") + problems);
        return;
    }
    // Latitude degrees that read as 0 count as no location: "45" makes the flag true, "0" makes it
    // false.
    state_.CoordinatesValid = Conversions::LeadingNumber(settings_.LatDeg) != 0;

    const QFont font = lblSet->font();
    settings_.ClockFont = {font.family(), font.pointSizeF(), font.italic(), font.bold()};
    // Sent before hiding, when the settings are complete. The dialog is not deleted here, so it
    // can be shown again.
    emit Applied();
    hide();
}

// Serves the button and, through reject, Escape and the close box. This method restores no setting
// itself: Cancelled tells the listeners while the dialog is still open, and Unloading follows once
// it is hidden.
void frmClockProps::cmdCancel_Click()
{
    DefaultSiteIfEmpty();
    emit Cancelled();
    hide();
    emit Unloading();
    // Deletion waits for the event loop, because this code usually runs inside a signal of the
    // dialog's own button.
    deleteLater();
}

// The close box and Escape are the Cancel button.
void frmClockProps::reject() { cmdCancel_Click(); }

// A launcher, when the platform names one, goes first. Otherwise the file name of the running
// program is joined to the program folder: "/run/x/clock" with the folder "/opt/app" gives
// "/opt/app/clock".
QString frmClockProps::ShortcutTarget() const
{
    if (!platform_.launcher.isEmpty())
        return platform_.launcher;
    return QDir(platform_.programFolder).filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}
