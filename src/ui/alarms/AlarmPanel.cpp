/*
 * Shows the alarm table as a list in two views and edits the selected alarm in the controls below
 * it. Alarms count from 1, and each row carries its alarm's number because sorting moves the rows.
 * RefreshAlarmList rebuilds the rows and ends by selecting again; SelectRow then copies the record
 * into the controls, whose change handlers write the operator's edits back into it. EditorUpdating
 * quiets the handlers that must not answer this filling, and listUpdating_ does the same for row
 * changes the program makes. The list stays empty until the first RefreshAlarmList.
 */
#include "ui/alarms/AlarmPanel.h"

#include "alarms/AlarmRules.h"
#include "alarms/TimerClock.h"
#include "core/ClockTime.h"
#include "core/Settings.h"
#include "logbook/LogbookWriter.h"
#include "platform/clock/ComputerClock.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/MessageBoxes.h"
#include "program/ProgramState.h"
#include "ui/logbook/frmNote.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/TimeField.h"
#include "ui/widgets/Twips.h"
#include "ui/widgets/WindowOps.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTreeView>

namespace {

// The order matches the header labels and the items RefreshAlarmList appends. The message must
// stay first: the icon view draws column 0, and the icon and the alarm's number sit on that item.
enum Column { MessageColumn, ExpiresColumn, StatusColumn, LastCheckColumn };
// Holds the alarm's number on the message item as text with a leading space, such as " 3"; readers
// trim it before converting.
constexpr int TagRole = Qt::UserRole + 1;
const QString RingingTip = QStringLiteral("This Alarm is ringing, acknowledge first");
const QString CheckingInTip = QStringLiteral("This Alarm's check-in window is open, answer it first");

// A list whose current row the program moves at every ring and refresh: a screen
// reader hears of the row only while the list has the keyboard, as Qt's own views
// tell it of every move wherever the keyboard is.
template <typename View>
class KeyboardFocusView final : public View {
public:
    using View::View;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override
    {
        if (this->hasFocus()) {
            View::currentChanged(current, previous);
            return;
        }
        // The base of Qt's views, past their own telling of the row.
        QAbstractItemView::currentChanged(current, previous); // NOLINT(bugprone-parent-virtual-call)
        // With the view's own handling skipped, the whole viewport is repainted so that the
        // highlight still follows the current row.
        this->viewport()->update();
    }
};

} // namespace

// The platform, state and writer are kept as references, so they must outlive the panel.
AlarmPanel::AlarmPanel(const Platform& platform, ProgramState& state, LogbookWriter& writer, QWidget* parent)
    : QWidget(parent), platform_(platform), state_(state), writer_(writer)
{
    setObjectName(QStringLiteral("picAlarm"));
    setFixedSize(Px(7305), Px(3825));
    BuildList();
    BuildEditor();
    // Comes last, when both builders have made their controls.
    ScaleLayout(this);
}

// Both views sit in one stack and share one model and one selection model, so the current row
// stays the same when the view is switched.
void AlarmPanel::BuildList()
{
    rows_ = new QStandardItemModel(0, 4, this);
    rows_->setHorizontalHeaderLabels({QStringLiteral("Alarm Message"), QStringLiteral("Expires"),
                                      QStringLiteral("Status"), QStringLiteral("Last Safety Check")});
    lstAlarms = Named(new QStackedWidget(this), "lstAlarms", QRect(4, 4, width() - 8, 118));

    reportView_ = Named(new KeyboardFocusView<QTreeView>(lstAlarms), "lstAlarmsReport");
    reportView_->setModel(rows_);
    SayAs(reportView_, QStringLiteral("Alarms"), QStringLiteral("Choose an alarm with the arrow keys to edit it"));
    reportView_->setRootIsDecorated(false);
    reportView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    reportView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    reportView_->header()->setSectionsClickable(true);
    reportView_->header()->setStretchLastSection(true);
    reportView_->setColumnWidth(MessageColumn, Scaled(190));
    reportView_->setColumnWidth(ExpiresColumn, Scaled(60));
    reportView_->setColumnWidth(StatusColumn, Scaled(50));
    connect(reportView_->header(), &QHeaderView::sectionClicked, this, &AlarmPanel::lstAlarms_ColumnClick);

    iconView_ = Named(new KeyboardFocusView<QListView>(lstAlarms), "lstAlarmsIcons");
    iconView_->setModel(rows_);
    SayAs(iconView_, QStringLiteral("Alarms"), QStringLiteral("Choose an alarm with the arrow keys to edit it"));
    // Must come after setModel, which gives the view a selection model of its own. With it shared,
    // the single currentChanged connection below serves both views.
    iconView_->setSelectionModel(reportView_->selectionModel());
    // Small icons side by side, row after row, across the panel's width.
    iconView_->setViewMode(QListView::ListMode);
    iconView_->setFlow(QListView::LeftToRight);
    iconView_->setWrapping(true);
    iconView_->setResizeMode(QListView::Adjust);
    iconView_->setGridSize(QSize(Scaled(150), Scaled(22)));
    iconView_->setTextElideMode(Qt::ElideRight);
    iconView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstAlarms->addWidget(reportView_);
    lstAlarms->addWidget(iconView_);

    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(reportView_), static_cast<QAbstractItemView*>(iconView_)}) {
        // A click moves the keyboard to the message field; a row reached with the arrow keys
        // leaves it in the list, so the operator can go on moving.
        connect(view, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
            SelectRow(index.row());
            txtMessage->setFocus();
        });
        connect(view, &QAbstractItemView::doubleClicked, this, &AlarmPanel::cmdCheckIn_Click);
    }
    // The editor follows the current row however it moves: keys, mouse, sorting.
    connect(reportView_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // While listUpdating_ is set the rows are being rebuilt or selected by the
                // program, and following them would overwrite SelectedAlarm with some passing row.
                if (!listUpdating_ && current.isValid())
                    SelectRow(current.row());
            });
}

void AlarmPanel::BuildEditor()
{
    const int top = 128;
    txtMessage = Named(new QLineEdit(this), "txtMessage", QRect(4, top, 250, 24));
    txtMessage->setMaxLength(100);
    SayAs(txtMessage, QStringLiteral("Alarm message"));
    connect(txtMessage, &QLineEdit::textChanged, this, &AlarmPanel::txtMessage_Change);

    edtExpire = Named(new TimeField(this), "edtExpire", QRect(260, top, 56, 24));
    SayAs(edtExpire, QStringLiteral("Alarm time"),
          QStringLiteral("Hours and minutes: the clock time it rings at, or the interval of a timer"));
    // Return in the time field presses Set Alarm only while that button is the default, which
    // gaining the focus makes it.
    connect(edtExpire, &TimeField::FocusGained, this, [this] { cmdSet->setDefault(true); });
    connect(edtExpire, &TimeField::KeyPressed, this, &AlarmPanel::edtExpire_KeyPress);
    connect(edtExpire, &QLineEdit::textChanged, this, &AlarmPanel::edtExpire_Change);
    connect(edtExpire, &TimeField::FocusLost, this, &AlarmPanel::SaveRequested);
    connect(edtExpire, &QLineEdit::returnPressed, this, [this] {
        if (cmdSet->isDefault())
            cmdSet->click();
    });

    optClock = Named(new QRadioButton(QStringLiteral(" Clock Time "), this), "optClock", QRect(4, top + 28, 110, 22));
    optTimer =
        Named(new QRadioButton(QStringLiteral("Timer (Interval)"), this), "optTimer", QRect(116, top + 28, 130, 22));
    // Checked before the toggled signals are connected, so no handler runs during construction.
    optClock->setChecked(true);
    OptionGroup({optClock, optTimer});
    connect(optClock, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optClock_Click();
    });
    connect(optTimer, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optTimer_Click();
    });
    // A click on the kind already chosen keeps it, and the time is next, as for the other kind.
    for (QRadioButton* kind : {optClock, optTimer})
        connect(kind, &QRadioButton::clicked, this, [this] {
            if (HasRows() && state_.Selected())
                edtExpire->TakeFocus();
        });
    chkRepeat = Named(new QCheckBox(QStringLiteral("Retain"), this), "chkRepeat", QRect(4, top + 52, 80, 22));
    chkSafety = Named(new QCheckBox(QStringLiteral("Safety Check"), this), "chkSafety", QRect(90, top + 52, 110, 22));
    connect(chkRepeat, &QCheckBox::toggled, this, &AlarmPanel::chkRepeat_Click);
    connect(chkSafety, &QCheckBox::toggled, this, &AlarmPanel::chkSafety_Click);

    fmeSound = Named(new QGroupBox(QStringLiteral("Alarm Audio"), this), "fmeSound", QRect(324, top - 6, 158, 52));
    optDefault = Named(new QRadioButton(QStringLiteral("Default"), fmeSound), "optDefault", QRect(6, 20, 70, 22));
    optNamed = Named(new QRadioButton(QStringLiteral("Named"), fmeSound), "optNamed", QRect(80, 20, 70, 22));
    optDefault->setChecked(true);
    OptionGroup({optDefault, optNamed});
    SayAs(optDefault, QStringLiteral("Default sound"), QStringLiteral("The alarm plays the default sound clip"));
    SayAs(optNamed, QStringLiteral("Named sound"), QStringLiteral("Choose a wave file for this alarm"));
    optNamed->installEventFilter(this);
    optDefault->installEventFilter(this);
    // Needs no EditorUpdating check: ShowSoundChoice checks Default only when the path is already
    // empty, so clearing it again loses nothing.
    connect(optDefault, &QRadioButton::toggled, this, [this](bool on) {
        AlarmRecord* a = state_.Selected();
        if (on && HasRows() && a)
            a->AudioPath.clear();
    });

    const int buttons = height() - 30;
    cmdSet = Named(new QPushButton(QStringLiteral(" Set Alarm"), this), "cmdSet", QRect(4, buttons, 116, 26));
    cmdSet->setIcon(QIcon(QStringLiteral(":/icons/alarm.png")));
    cmdDelete = Named(new QPushButton(QStringLiteral("Delete"), this), "cmdDelete", QRect(124, buttons, 60, 26));
    cmdNew = Named(new QPushButton(QStringLiteral("New"), this), "cmdNew", QRect(188, buttons, 52, 26));
    cmdCheckIn = Button(this, "cmdCheckIn", QStringLiteral("Check In"),
                        QStringLiteral("Acknowledge Check In and log location"), QRect(244, buttons, 70, 26));
    cmdNote = Button(this, "cmdNote", QStringLiteral("Note"),
                     QStringLiteral("Write a note about this alarm to the logbook"), QRect(318, buttons, 56, 26));
    cmdView = Button(this, "cmdView", QStringLiteral("Icons View"), QStringLiteral("Change alarms view"),
                     QRect(324, top + 52, 80, 24));
    cmdCloseAlarm = Button(this, "cmdCloseAlarm", QStringLiteral("Close"), QStringLiteral("Close alarms"),
                           QRect(width() - 84, buttons, 80, 26));
    SayAs(cmdCloseAlarm, QStringLiteral("Close Alarms"));
    connect(cmdSet, &QPushButton::clicked, this, &AlarmPanel::cmdSet_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &AlarmPanel::cmdDelete_Click);
    connect(cmdNew, &QPushButton::clicked, this, &AlarmPanel::cmdNew_Click);
    connect(cmdCheckIn, &QPushButton::clicked, this, &AlarmPanel::cmdCheckIn_Click);
    connect(cmdView, &QPushButton::clicked, this, &AlarmPanel::cmdView_Click);
    connect(cmdNote, &QPushButton::clicked, this, &AlarmPanel::cmdNote_Click);
    connect(cmdCloseAlarm, &QPushButton::clicked, this, &AlarmPanel::CloseRequested);
}

// Swallows the events that would check Named, so the button does not change by itself.
// ShowSoundChoice sets it from the record after the dialog, which is why cancelling leaves the
// earlier choice. While Named is disabled, events take their normal way.
bool AlarmPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Pressing on Named, or choosing it by keyboard (Space or Return on it, an
    // arrow key from Default), asks for the wave file.
    if ((watched == optNamed || watched == optDefault) && optNamed->isEnabled()) {
        // Only a key press may be cast to QKeyEvent; other events give 0, which matches none of
        // the keys below.
        const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
        const bool onNamed = watched == optNamed &&
            (event->type() == QEvent::MouseButtonPress || key == Qt::Key_Space || key == Qt::Key_Return ||
             key == Qt::Key_Enter);
        const bool toNamed = watched == optDefault &&
            (key == Qt::Key_Right || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Up);
        if (onNamed || toNamed) {
            optNamed->setFocus(Qt::TabFocusReason);
            optNamed_MouseDown();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool AlarmPanel::HasRows() const { return rows_->rowCount() > 0; }

// Writes to the selected row only. SelectedRow counts from 1, so 0, meaning no row, asks for item
// -1, gets null and changes nothing.
void AlarmPanel::SetRowText(int column, const QString& text)
{
    if (QStandardItem* item = rows_->item(SelectedRow - 1, column))
        item->setText(text);
}

// Disabling Named also stops eventFilter from opening the file dialog. SelectRow leaves these two
// as they are.
void AlarmPanel::EnableSoundOptions(bool enabled)
{
    optDefault->setEnabled(enabled);
    optNamed->setEnabled(enabled);
}

// Rebuilds all rows from the table in number order, so an earlier sort by column is lost. It also
// refills the editor from the record, so whatever is to survive must already be stored there.
void AlarmPanel::RefreshAlarmList()
{
    // Removing rows moves the current index, which would otherwise select other alarms along the
    // way.
    listUpdating_ = true;
    rows_->removeRows(0, rows_->rowCount());
    AlarmTableState& alarms = state_.alarms;
    for (int i = 1; i <= alarms.AlarmCount; ++i) {
        AlarmRecord& a = alarms.Alarm(i);
        auto* name =
            new QStandardItem(a.Safety ? SafetyAlarmIcon() : PlainAlarmIcon(), a.Message + QStringLiteral("   "));
        name->setData(QLatin1Char(' ') + QString::number(i), TagRole);
        auto* expires = new QStandardItem;
        auto* status = new QStandardItem;
        if (a.AlarmSet) {
            status->setText(QStringLiteral("Set"));
            expires->setText(a.Expire);
        } else {
            // An alarm that is not set loses its expiry here, in the record as well as in the
            // list. A timer keeps its length in Interval; a clock time remains only in the field
            // until SelectRow refills that with 00:00.
            status->setText(QStringLiteral(" "));
            a.Expire = QStringLiteral(" ");
        }
        rows_->appendRow({name, expires, status, new QStandardItem(a.LastPosition)});
    }
    listUpdating_ = false;
    // Stored before the signal, so that its receivers read the new count. The selection is put in
    // range only after it.
    state_.SetAlarmCount = CountSetAlarms(alarms);
    emit AlarmListRefreshed();
    // After the last of three alarms is deleted, selection 3 becomes 2; after the only one is
    // deleted it becomes 0 and the editor is cleared.
    if (state_.SelectedAlarm > alarms.AlarmCount)
        state_.SelectedAlarm = alarms.AlarmCount;
    if (state_.SelectedAlarm > 0)
        SetSelectedAlarm();
    else
        ClearEditor();
}

// New, the view button and Close stay usable, as they are not among the EditorControls.
void AlarmPanel::ClearEditor()
{
    // No alarm left to edit: nothing may act on the one that was shown.
    EditorUpdating = true;
    SelectedRow = 0;
    txtMessage->clear();
    edtExpire->SetValue(QStringLiteral("00:00"));
    optClock->setChecked(true);
    cmdSet->setText(QStringLiteral(" Set Alarm"));
    chkRepeat->setChecked(false);
    chkSafety->setChecked(false);
    lstAlarms->setToolTip(QString());
    for (QWidget* control : EditorControls())
        control->setEnabled(false);
    EditorUpdating = false;
}

// ClearEditor disables these, and SelectRow alone decides again which are enabled. A control added
// here needs its own setEnabled there, or it stays disabled after the list has once been empty.
QList<QWidget*> AlarmPanel::EditorControls() const
{
    return {txtMessage, edtExpire, optClock, optTimer, chkRepeat, chkSafety, cmdSet, cmdDelete, cmdCheckIn, cmdNote};
}

// Finds the row by the alarm number it carries, not by position: after a sort, alarm 3 may stand
// in the first row, and SelectedRow is then 1. If no row carries the number, nothing changes.
void AlarmPanel::SetSelectedAlarm()
{
    for (int row = 0; row < rows_->rowCount(); ++row) {
        if (rows_->item(row, MessageColumn)->data(TagRole).toString().trimmed().toInt() != state_.SelectedAlarm)
            continue;
        const QModelIndex index = rows_->index(row, MessageColumn);
        listUpdating_ = true;
        reportView_->selectionModel()->setCurrentIndex(index,
                                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        listUpdating_ = false;
        SelectedRow = row + 1;
        reportView_->scrollTo(index);
        iconView_->scrollTo(index);
        // Called directly, since the signal is held back above and would not come at all if the
        // row was already current.
        SelectRow(row);
        return;
    }
}

void AlarmPanel::ShowSelectedAlarmAgain()
{
    EditorUpdating = true;
    SetSelectedAlarm();
}

// Makes the alarm of this row (counted from 0, and it must exist) the selected one and fills the
// editor from its record. The flag is cleared on both ways out, so a caller that needs the
// handlers quiet for longer must set it again.
void AlarmPanel::SelectRow(int row)
{
    EditorUpdating = true;
    SelectedRow = row + 1;
    state_.SelectedAlarm = rows_->item(row, MessageColumn)->data(TagRole).toString().trimmed().toInt();
    const AlarmRecord* selected = state_.Selected();
    if (!selected) {
        EditorUpdating = false;
        return;
    }
    const AlarmRecord& a = *selected;
    txtMessage->setText(a.Message);
    for (QWidget* control : std::initializer_list<QWidget*>{txtMessage, cmdNote})
        control->setEnabled(true);
    if (!a.TypeTimer) {
        optClock->setChecked(true);
        // A clock-time alarm that is not set holds a blank expiry; the field shows 00:00.
        edtExpire->SetValue(a.Expire.trimmed().isEmpty() ? QStringLiteral("00:00") : a.Expire);
    } else {
        // The record already holds the kind, and optTimer_Click stays quiet under EditorUpdating,
        // so checking the button neither writes nor takes the focus.
        edtExpire->SetValue(a.Interval);
        optTimer->setChecked(true);
    }
    cmdSet->setText(a.AlarmSet ? QStringLiteral(" Cancel Alarm") : QStringLiteral(" Set Alarm"));
    chkRepeat->setChecked(a.Repeat);
    chkSafety->setChecked(a.Safety);
    ShowSoundChoice();
    lstAlarms->setToolTip(a.AlarmSet ? a.Message + QStringLiteral(" , alarm set to Expire at ") + a.Expire
                                     : a.Message + QStringLiteral(" , alarm not set"));
    // Its window's buttons promise its time and kind: they stay as they are until it is answered.
    for (QWidget* field : std::initializer_list<QWidget*>{edtExpire, optClock, optTimer, chkRepeat, chkSafety})
        field->setEnabled(!a.Ringing && !a.CheckInOpen);
    if (a.Ringing) {
        // A ringing alarm can't be checked in from here either; with only its check-in window
        // open, the Check In button stays enabled.
        for (QPushButton* button : {cmdDelete, cmdSet, cmdCheckIn}) {
            button->setEnabled(false);
            button->setToolTip(RingingTip);
        }
    } else if (a.CheckInOpen) {
        // Check In brings its open window forward.
        for (QPushButton* button : {cmdDelete, cmdSet}) {
            button->setEnabled(false);
            button->setToolTip(CheckingInTip);
        }
        cmdCheckIn->setEnabled(true);
        cmdCheckIn->setToolTip(QStringLiteral("Safety check in"));
    } else {
        cmdDelete->setEnabled(true);
        cmdSet->setEnabled(true);
        cmdCheckIn->setEnabled(a.Safety);
        cmdDelete->setToolTip(QStringLiteral("Delete alarm"));
        cmdSet->setToolTip(QStringLiteral("Set/Cancel alarm"));
        cmdCheckIn->setToolTip(QStringLiteral("Safety check in"));
    }
    EditorUpdating = false;
}

// Sets the buttons from the record, never the other way round: an empty path means the default
// sound, and no selected alarm counts as empty.
void AlarmPanel::ShowSoundChoice()
{
    const AlarmRecord* a = state_.Selected();
    const QString path = a ? a->AudioPath : QString();
    if (path.isEmpty()) {
        optDefault->setChecked(true);
        optNamed->setToolTip(QStringLiteral("Default sound will be used"));
    } else {
        optNamed->setChecked(true);
        optNamed->setToolTip(path);
    }
}

// Does nothing when the clock gives no time or ptr is outside 1 to MaxAlarms. The new expiry is
// written into the selected row, so ptr has to be the selected alarm, as it is when TakeTypedTime
// calls.
void AlarmPanel::CalcExpire(const QString& etime, int ptr)
{
    const std::optional<QDateTime> now = ClockNow(platform_.clock, state_.settings.InetMinOffset);
    if (!now || ptr < 1 || ptr > MaxAlarms)
        return;
    AlarmRecord& timer = state_.alarms.Alarm(ptr);
    if (StartTimer(timer, etime, *now, platform_.clock.SinceBootMs()))
        SetRowText(ExpiresColumn, timer.Expire);
}

// Expects the records to hold their new expiries already. The list is rebuilt once at the end,
// because SetRowText reaches only the selected row.
void AlarmPanel::TimersFollowedClock(const QList<MovedTimer>& moved)
{
    for (const MovedTimer& timer : moved) {
        const AlarmRecord& a = state_.alarms.Alarm(timer.n);
        writer_.WriteLogEntry(QStringLiteral("SA"), a.Safety, QStringLiteral("Alarm set for "), a.Message,
                              MovedExpiryText(a.Expire, timer.setBack));
    }
    RefreshAlarmList();
}

// AlarmDeleted goes out before the rebuild, so those who keep alarm numbers can shift them before
// AlarmListRefreshed arrives. The selected number itself stays: deleting alarm 2 of 3 selects the
// former 3, now number 2.
void AlarmPanel::DeleteAlarm(int n)
{
    ::DeleteAlarm(state_.alarms, n);
    emit AlarmDeleted(n);
    RefreshAlarmList();
}

// Takes the next number in the table and resets that record through both the controls and direct
// assignments, since a control that already shows the value sends no change signal.
void AlarmPanel::cmdNew_Click()
{
    AlarmTableState& alarms = state_.alarms;
    if (alarms.AlarmCount + 1 > MaxAlarms) {
        platform_.messages.NoticeFor(this, QStringLiteral("Maximum alarms exceeded, can't create new"));
        return;
    }
    alarms.AlarmCount += 1;
    state_.SelectedAlarm = SelectedRow = alarms.AlarmCount;
    // The new row must exist and be selected first: the handlers and SetRowText below act on the
    // selected alarm.
    RefreshAlarmList();
    AlarmRecord& a = alarms.Alarm(alarms.AlarmCount);
    // Set before the time field is filled, so that 00:00 is taken as a clock time and does not
    // start a timer.
    a.TypeTimer = false;
    optClock->setChecked(true);
    txtMessage->setText(QStringLiteral("<NEW>"));
    a.Message = txtMessage->text();
    SetRowText(MessageColumn, a.Message + QStringLiteral("    "));
    chkRepeat->setChecked(false);
    a.Repeat = false;
    edtExpire->SetValue(QStringLiteral("00:00"));
    a.Expire = edtExpire->Value();
    a.Interval = QStringLiteral("00:00");
    GiveAlarmsIds(alarms);
    RefreshAlarmList();
    SetSelectedAlarm();
    txtMessage->setFocus();
    // Longer than the text, so all of <NEW> is selected and the first typed character replaces it.
    txtMessage->setSelection(0, 10);
}

// Sets or cancels the selected alarm, depending on AlarmSet, and logs either as SA or CA.
void AlarmPanel::cmdSet_Click()
{
    AlarmRecord* selected = state_.Selected();
    if (!selected || selected->Ringing)
        return; // a ringing alarm: only its own window answers it
    AlarmRecord& a = *selected;
    // Checks what stands in the field, and only when a timer is being set: cancelling must work
    // whatever the field holds.
    if (!a.AlarmSet && a.TypeTimer && !IsTimerInterval(edtExpire->Value())) {
        platform_.messages.Ask({ProgramTitle(),
                                QStringLiteral("The timer is not set: ") + edtExpire->Value() +
                                    QStringLiteral(" is no interval.") + QLatin1Char('\r') +
                                    QStringLiteral("Type hours and minutes from 00:01 to 23:59."),
                                MessageButtons::Ok, MessageIcon::Warning, MessageAnswer::Ok, this});
        edtExpire->TakeFocus();
        return;
    }
    if (a.AlarmSet) {
        a.Expire = QStringLiteral("00:00");
        SetRowText(ExpiresColumn, a.Expire);
        cmdSet->setText(QStringLiteral(" Set Alarm"));
        writer_.WriteLogEntry(QStringLiteral("CA"), a.Safety, QStringLiteral("Alarm canceled for "), a.Message,
                              QString());
        a.AlarmSet = false;
    } else {
        // Both steps come before the log entry and the refresh. The time is read from the field
        // again because an earlier refresh blanked the expiry of the unset alarm, and without
        // AlarmSet the next refresh would blank it once more.
        a.AlarmSet = true;
        TakeTypedTime();
        cmdSet->setText(QStringLiteral(" Cancel Alarm"));
        writer_.WriteLogEntry(QStringLiteral("SA"), a.Safety, QStringLiteral("Alarm set for "), a.Message,
                              QStringLiteral(", expires at ") + a.Expire);
    }
    RefreshAlarmList();
    SetSelectedAlarm();
}

// Typing into the time of a set alarm takes it off, so the new time counts only after Set Alarm,
// now the default button. The list is not rebuilt here: that would blank the expiry and refill the
// field during typing.
void AlarmPanel::edtExpire_KeyPress()
{
    AlarmRecord* a = state_.Selected();
    if (!a || !a->AlarmSet)
        return;
    a->AlarmSet = false;
    cmdSet->setText(QStringLiteral(" Set Alarm"));
    cmdSet->setDefault(true);
    SetRowText(StatusColumn, QStringLiteral("   "));
}

void AlarmPanel::edtExpire_Change()
{
    if (EditorUpdating || !state_.Selected())
        return;
    TakeTypedTime();
}

// Reads the field by the alarm's kind, so TypeTimer must be right before the field is changed.
void AlarmPanel::TakeTypedTime()
{
    // The clock time of an alarm, or the interval of a timer with its new expiry.
    // A time that cannot be read is kept as typed.
    AlarmRecord* selected = state_.Selected();
    if (!selected)
        return;
    AlarmRecord& a = *selected;
    const QString typed = edtExpire->Value();
    if (!a.TypeTimer) {
        a.Expire = FormatAsTime(typed).value_or(typed);
        SetRowText(ExpiresColumn, typed);
    } else {
        a.Interval = FormatAsTime(typed).value_or(typed);
        // Each readable change restarts the timer from the present moment, counting the full
        // interval again.
        CalcExpire(typed, state_.SelectedAlarm);
    }
}

void AlarmPanel::txtMessage_Change()
{
    AlarmRecord* a = state_.Selected();
    if (EditorUpdating || !a)
        return;
    a->Message = txtMessage->text();
    SetRowText(MessageColumn, txtMessage->text());
}

// Runs during filling too, which is harmless: SelectRow checks this button only for an alarm that
// is no timer. Only the focus must not move then.
void AlarmPanel::optClock_Click()
{
    AlarmRecord* a = state_.Selected();
    if (!HasRows() || !a)
        return;
    a->TypeTimer = false;
    if (!EditorUpdating)
        edtExpire->TakeFocus();
}

void AlarmPanel::optTimer_Click()
{
    AlarmRecord* a = state_.Selected();
    if (EditorUpdating || !a)
        return;
    a->TypeTimer = true;
    edtExpire->TakeFocus();
}

// A safety-check alarm is always retained: clearing Retain clears Safety Check as well, while
// clearing Safety Check leaves Retain alone.
void AlarmPanel::chkRepeat_Click()
{
    AlarmRecord* a = state_.Selected();
    if (!HasRows() || EditorUpdating || !a)
        return;
    // Stored first, because clearing Safety Check below rebuilds the list and refills this box
    // from the record.
    a->Repeat = chkRepeat->isChecked();
    if (!chkRepeat->isChecked())
        chkSafety->setChecked(false);
}

// Turning it on makes the alarm a retained timer with the default interval.
void AlarmPanel::chkSafety_Click()
{
    AlarmRecord* a = state_.Selected();
    if (!HasRows() || EditorUpdating || !a)
        return;
    a->Safety = chkSafety->isChecked();
    if (chkSafety->isChecked()) {
        cmdCheckIn->setEnabled(true);
        chkRepeat->setChecked(true);
        // Must precede the new value: optTimer_Click marks the alarm as a timer, so
        // edtExpire_Change then takes the value as an interval and not as a clock time.
        optTimer->setChecked(true);
        edtExpire->SetValue(state_.settings.DefaultInterval);
    } else {
        cmdCheckIn->setEnabled(false);
    }
    EditorUpdating = true;
    // Gives the row the icon of its new kind.
    RefreshAlarmList();
    EditorUpdating = false;
}

// Offers the present sound file as the starting choice; the new one is stored only once the check
// reports that it plays.
void AlarmPanel::optNamed_MouseDown()
{
    AlarmRecord* selected = state_.Selected();
    if (!HasRows() || !selected)
        return;
    const std::optional<QString> chosen =
        platform_.dialogs.OpenFile(QStringLiteral("Alarm"), QStringLiteral("Wave (*.Wav)|*.Wav"), selected->AudioPath);
    // Puts the buttons back to what the record holds, whether or not a file was chosen.
    ShowSoundChoice();
    if (!chosen)
        return;
    // The alarm still in the editor when the check comes back takes the sound.
    CheckChosenSound(platform_.player, platform_.messages, *chosen, this,
                     [this, file = *chosen, n = state_.SelectedAlarm](bool plays) {
                         // The answer may come after the operator has moved on: a sound chosen for
                         // alarm 2 is dropped if alarm 3 is selected by then.
                         AlarmRecord* a = state_.Selected();
                         if (!plays || !a || state_.SelectedAlarm != n)
                             return;
                         a->AudioPath = file;
                         ShowSoundChoice();
                     });
}

// Repeats the conditions that disable the button, so an alarm whose window is open is not removed
// from under it.
void AlarmPanel::cmdDelete_Click()
{
    if (const AlarmRecord* a = state_.Selected(); a && !a->Ringing && !a->CheckInOpen)
        DeleteAlarm(state_.SelectedAlarm);
}

// Serves the button and a double click on a row, whose first press has already selected that row.
// The Safety Check box is tested because a double click also reaches plain alarms.
void AlarmPanel::cmdCheckIn_Click()
{
    // A double click on the row of a ringing alarm comes here too: its window answers it.
    AlarmRecord* a = state_.Selected();
    if (!HasRows() || !chkSafety->isChecked() || !a || a->Ringing)
        return;
    if (a->CheckInOpen) {
        emit CheckInRequested(state_.SelectedAlarm); // its window comes forward
        return;
    }
    a->AlarmSet = false;
    ShowSelectedAlarmAgain();
    emit CheckInRequested(state_.SelectedAlarm);
    // Comes after the signal, so that changes a directly connected receiver made to the record,
    // such as CheckInOpen, show in the list and buttons.
    RefreshAlarmList();
}

// The caption is the only record of the view in use: it names the view a click leads to. Its text
// must match the one given in BuildEditor, or the switch sticks.
void AlarmPanel::cmdView_Click()
{
    if (cmdView->text() == QStringLiteral("Icons View")) {
        lstAlarms->setCurrentWidget(iconView_);
        cmdView->setText(QStringLiteral("List View"));
    } else {
        lstAlarms->setCurrentWidget(reportView_);
        cmdView->setText(QStringLiteral("Icons View"));
    }
}

// The direction flips with every click, whichever column it falls on: a first click on Status
// sorts ascending, a next one on Expires descending. Cells are compared as text.
void AlarmPanel::lstAlarms_ColumnClick(int column)
{
    sortDescending_ = !sortDescending_;
    rows_->sort(column, sortDescending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
    // Sorting moves the selected alarm to another row, so SelectedRow has to be found again before
    // SetRowText is next used.
    SetSelectedAlarm();
}

// Opens without waiting for the note to be finished. The clock text handed over is that of the
// moment of opening.
void AlarmPanel::cmdNote_Click()
{
    if (!HasRows())
        return;
    auto* note = new frmNote(writer_, state_, ClockTimeText(platform_.clock, state_.settings.InetMinOffset), window());
    PlaceBeside(note, window());
    note->show();
}
