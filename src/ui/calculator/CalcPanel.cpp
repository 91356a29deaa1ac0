/*
 * Lays out a panel that solves one of three times from the other two and shows the two clock times
 * again in a second zone. Choosing an option runs InitBoxes, which makes that option's field the
 * read-only result. A text change in either other field, typed or set by code, calls Solve through
 * its handler; the result's own handler does not solve again, so the chain ends there. Converted
 * times stay as they are until FillZoneList has given cboZone a current row. Clock and settings
 * are held by reference and read at each use, so both must outlive the panel.
 */
#include "ui/calculator/CalcPanel.h"

#include "core/ClockTime.h"
#include "core/Colours.h"
#include "core/SettingsValues.h"
#include "core/ZoneTable.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/Painting.h"
#include "ui/widgets/TimeField.h"
#include "ui/widgets/Twips.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

constexpr int FieldWidth = 56;
constexpr int RowHeight = 24;
// Columns start at 116, 184 and 252: a 56-wide field in a 68 step leaves 12 between neighbours.
constexpr int FirstColumn = 116; // the zone list shows "Mountain" whole
constexpr int ColumnStep = 68;
// Tops of the three rows, 28 apart, so 4 stay free under each 24-high box.
constexpr int Rows[] = {4, 32, 60};

QLabel* AddLabel(QWidget* parent, const QString& text, int x, int y, int width)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, width, RowHeight);
    return label;
}

} // namespace

CalcPanel::CalcPanel(const ComputerClock& clock, const SettingsValues& settings, QWidget* parent)
    : QWidget(parent), clock_(clock), settings_(settings)
{
    setObjectName(QStringLiteral("picCalc"));
    setFixedSize(Px(7365), Px(1305));

    AddLabel(this, QStringLiteral("Solve for -->"), 4, Rows[0], FirstColumn - 8);
    AddLabel(this, QStringLiteral("Local Time"), 4, Rows[1], FirstColumn - 8);
    const char* headings[] = {"ETD", "ETA", "Elapsed"};
    const char* options[] = {"optETD", "optETA", "optElapsed"};
    QRadioButton** buttons[] = {&optETD, &optETA, &optElapsed};
    for (int i = 0; i < 3; ++i) {
        const int x = FirstColumn + i * ColumnStep;
        // The button is only 18 wide and carries no text; its heading is a label of its own, 20 to
        // the right of the button's left edge.
        auto* option = Named(new QRadioButton(this), options[i], QRect(x, Rows[0], 18, RowHeight));
        auto* heading = AddLabel(this, QLatin1String(headings[i]), x + 20, Rows[0], ColumnStep - 20);
        heading->setBuddy(option);
        SayAs(option, QStringLiteral("Solve for ") + QLatin1String(headings[i]));
        *buttons[i] = option;
    }
    // No field exists yet at this point, so InitBoxes, which uses all three, must not run from
    // here.
    optElapsed->setChecked(true); // before the handlers: every field reads 00:00 until first used
    OptionGroup({optETD, optETA, optElapsed});
    // One click toggles two buttons, the old one off and the new one on; only the "on" call sets
    // up the boxes.
    for (QRadioButton* option : {optETD, optETA, optElapsed}) {
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                InitBoxes();
        });
    }
    edtETD = AddTimeField("edtETD", FirstColumn, Rows[1]);
    edtETA = AddTimeField("edtETA", FirstColumn + ColumnStep, Rows[1]);
    edtElapsed = AddTimeField("edtElapsed", FirstColumn + 2 * ColumnStep, Rows[1]);
    SayAs(edtETD, QStringLiteral("ETD local time"));
    SayAs(edtETA, QStringLiteral("ETA local time"));
    SayAs(edtElapsed, QStringLiteral("Elapsed time"), QStringLiteral("Hours and minutes between ETD and ETA"));

    cboZone = Named(new QComboBox(this), "cboZone", QRect(4, Rows[2], FirstColumn - 26, RowHeight));
    AddLabel(this, QStringLiteral("-->"), FirstColumn - 23, Rows[2], 22);
    edtETDUTC = AddTimeField("edtETDUTC", FirstColumn, Rows[2]);
    edtETAUTC = AddTimeField("edtETAUTC", FirstColumn + ColumnStep, Rows[2]);
    SayAs(cboZone, QStringLiteral("Convert to zone"), QStringLiteral("The zone the ETD and ETA are converted to"));
    SayAs(edtETDUTC, QStringLiteral("ETD in the converted zone"));
    SayAs(edtETAUTC, QStringLiteral("ETA in the converted zone"));
    for (TimeField* converted : {edtETDUTC, edtETAUTC}) {
        converted->setReadOnly(true); // typing into a converted time is refused
        converted->setFocusPolicy(Qt::NoFocus);
    }

    // What lies right of the three columns starts at 116 + 3 * 68 + 4 = 324.
    const int right = FirstColumn + 3 * ColumnStep + 4;
    lblSun = Named(new QLabel(this), "lblSun", QRect(right, Rows[0], width() - right - 4, 2 * RowHeight));
    lblSun->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cmdTables = Button(this, "cmdTables", QStringLiteral("Tables"),
                       QStringLiteral("Display or Print Sunrise/Sunset tabkes"), QRect(right, Rows[2], 80, RowHeight));
    cmdCloseCalc = Button(this, "cmdCloseCalc", QStringLiteral("Close"), QStringLiteral("Close Window"),
                          QRect(width() - 84, Rows[2], 80, RowHeight));

    SayAs(cmdCloseCalc, QStringLiteral("Close Calculator"));
    // These connections come after all five time fields and the zone list exist, because a handler
    // may write to the result and to a converted field.
    connect(edtETD, &QLineEdit::textChanged, this, &CalcPanel::edtETD_Change);
    connect(edtETA, &QLineEdit::textChanged, this, &CalcPanel::edtETA_Change);
    connect(edtElapsed, &QLineEdit::textChanged, this, &CalcPanel::edtElapsed_Change);
    connect(cboZone, &QComboBox::currentIndexChanged, this, &CalcPanel::cboZone_Click);
    connect(cmdTables, &QPushButton::clicked, this, &CalcPanel::TablesRequested);
    connect(cmdCloseCalc, &QPushButton::clicked, this, &CalcPanel::CloseRequested);
    // The field is also the context object of the timer, so a selection still waiting is dropped
    // if the field is destroyed first.
    for (TimeField* field : {edtETD, edtETA, edtElapsed}) {
        // Selecting at once would be undone by the click that gave the focus.
        connect(field, &TimeField::FocusGained, field,
                [field] { QTimer::singleShot(0, field, &QLineEdit::selectAll); });
        connect(field, &TimeField::FocusLost, field, &QLineEdit::deselect);
    }
    // Comes last, when every child already has its place.
    ScaleLayout(this);
}

TimeField* CalcPanel::AddTimeField(const char* name, int x, int y)
{
    return Named(new TimeField(this), name, QRect(x, y, FieldWidth, RowHeight));
}

// Elapsed is the fallback, so there is an answer even when no button is checked.
TimeCalculator::Unknown CalcPanel::Selected() const
{
    if (optETD->isChecked())
        return TimeCalculator::Unknown::ETD;
    if (optETA->isChecked())
        return TimeCalculator::Unknown::ETA;
    return TimeCalculator::Unknown::Elapsed;
}

TimeField* CalcPanel::ResultField() const
{
    switch (Selected()) {
    case TimeCalculator::Unknown::ETD:
        return edtETD;
    case TimeCalculator::Unknown::ETA:
        return edtETA;
    case TimeCalculator::Unknown::Elapsed:
        break;
    }
    return edtElapsed;
}

// Prepares the fields for the chosen unknown. A known ETD is preset to the current time, and its
// change handler then solves at once; with ETD as the unknown its old value stays until ETA or
// Elapsed changes.
void CalcPanel::InitBoxes()
{
    TimeField* result = ResultField();
    for (TimeField* field : {edtElapsed, edtETD, edtETA}) {
        const bool isResult = field == result;
        SetBackColor(field, isResult ? Yellow : White);
        SetForeColor(field, Black); // on a dark desktop too
        field->setReadOnly(isResult);
        // Tab passes over the result, but a click can still focus it, for instance to copy its
        // text.
        field->setFocusPolicy(isResult ? Qt::ClickFocus : Qt::StrongFocus);
        // The keyboard goes to a field that can be typed in: ETA when ETD is solved for, otherwise
        // ETD.
        if (isResult) {
            (result == edtETD ? edtETA : edtETD)->setFocus();
        } else if (field == edtETD) {
            // An empty clock text counts as midnight, so the field holds a time in either case.
            const QString now = ClockTimeText(clock_, settings_.InetMinOffset);
            edtETD->SetValue(now.isEmpty() ? QStringLiteral("00:00") : now);
        }
    }
}

// Reads all three fields and overwrites only the result. That write may raise textChanged on the
// result, whose handler skips Solve because its option is checked; without that test the two would
// call each other.
void CalcPanel::Solve()
{
    ResultField()->SetValue(TimeCalculator::Solve(Selected(), edtETD->Value(), edtETA->Value(), edtElapsed->Value()));
}

void CalcPanel::Convert(const TimeField* from, TimeField* to)
{
    // Index -1 means the zone list is still empty. The local zone is checked as well, because
    // ZoneTable.at below takes it as an index.
    if (cboZone->currentIndex() < 0 || !IsZoneIndex(settings_.Zone))
        return;
    const QString converted = TimeCalculator::ConvertToZone(from->Value(), ZoneTable.at(settings_.Zone).offset,
                                                            cboZone->currentData().toInt(), settings_.DayLight);
    // With no converted time the target keeps what it showed before.
    if (!converted.isEmpty())
        to->SetValue(converted);
}

// Unlike cboZone_Click this does not solve again: the three local times stay untouched.
void CalcPanel::RefreshConverted()
{
    Convert(edtETD, edtETDUTC);
    Convert(edtETA, edtETAUTC);
}

void CalcPanel::edtETD_Change()
{
    if (!optETD->isChecked())
        Solve();
    // Needed in both cases: ETD may have been typed, or just written by Solve as the result.
    Convert(edtETD, edtETDUTC);
}

void CalcPanel::edtETA_Change()
{
    if (!optETA->isChecked())
        Solve();
    Convert(edtETA, edtETAUTC);
}

// An elapsed time belongs to no zone, so there is nothing to convert here.
void CalcPanel::edtElapsed_Change()
{
    if (!optElapsed->isChecked())
        Solve();
}

// Goes through the change handlers, so besides converting both ends it solves again for each end
// that is not the result.
void CalcPanel::cboZone_Click()
{
    edtETD_Change();
    edtETA_Change();
}

void CalcPanel::FillZoneList()
{
    // A second call would append every zone again and undo the operator's choice.
    if (cboZone->count() > 0)
        return;
    // The offset travels as item data, where Convert reads it through currentData. Adding the
    // first item to the empty list already makes it current, so cboZone_Click runs once before the
    // final choice below.
    for (const ZoneRow& row : ZoneTable)
        cboZone->addItem(QLatin1String(row.name), row.offset);
    // Picks the last row of ZoneTable, so the order of that table decides the default zone.
    cboZone->setCurrentIndex(cboZone->count() - 1);
}

// The replacement works on a copy, as QString::replace changes the string in place; the label
// breaks its lines at line feeds.
void CalcPanel::ShowSunLine(const QString& text) { lblSun->setText(QString(text).replace(u'\r', u'\n')); }
