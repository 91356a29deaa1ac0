#pragma once

#include "program/Platform.h"

#include <QWidget>

class LogbookWriter;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListView;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QStandardItemModel;
class QTreeView;
class TimeField;
struct AlarmRecord;
struct MovedTimer;
struct ProgramState;

// The alarm panel of the main window: the list of alarms and the editor of
// the selected one. Every change in the editor goes into the alarm at once.
class AlarmPanel final : public QWidget {
    Q_OBJECT
public:
    AlarmPanel(const Platform& platform, ProgramState& state, LogbookWriter& writer, QWidget* parent = nullptr);

    void RefreshAlarmList();
    void SetSelectedAlarm();
    // The editor shows the selected alarm again, its handlers quiet meanwhile.
    void ShowSelectedAlarmAgain();
    // Sets the timer ptr to expire the interval etime from now (see StartTimer).
    void CalcExpire(const QString& etime, int ptr);
    // The displayed clock was set: each moved timer's new expiry is logged and shown.
    void TimersFollowedClock(const QList<MovedTimer>& moved);
    void DeleteAlarm(int n);
    void EnableSoundOptions(bool enabled);

signals:
    // The operator checks in the selected safety-check alarm (opens its window).
    void CheckInRequested(int alarm);
    // Alarm n is gone; the alarms after it have moved down one number.
    void AlarmDeleted(int n);
    // The list has been rebuilt and the set alarms counted.
    void AlarmListRefreshed();
    // The table is to be written to the store (the time field has lost the focus).
    void SaveRequested();
    // Close: the panel is to be closed.
    void CloseRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildList();
    void BuildEditor();
    bool HasRows() const;
    void SelectRow(int row);
    void SetRowText(int column, const QString& text);
    void ShowSoundChoice();
    void ClearEditor();
    QList<QWidget*> EditorControls() const;
    void TakeTypedTime();

    void cmdNew_Click();
    void cmdSet_Click();
    void cmdDelete_Click();
    void cmdCheckIn_Click();
    void cmdView_Click();
    void cmdNote_Click();
    void lstAlarms_ColumnClick(int column);
    void edtExpire_KeyPress();
    void edtExpire_Change();
    void txtMessage_Change();
    void optTimer_Click();
    void optClock_Click();
    void chkRepeat_Click();
    void chkSafety_Click();
    void optNamed_MouseDown();

    const Platform& platform_;
    ProgramState& state_;
    LogbookWriter& writer_;
    int SelectedRow = 0;
    bool EditorUpdating = false;
    // The program itself moves the current row: the editor is filled by the caller.
    bool listUpdating_ = false;
    bool sortDescending_ = true; // the first header click sorts ascending

    QStackedWidget* lstAlarms = nullptr;
    QStandardItemModel* rows_ = nullptr;
    QTreeView* reportView_ = nullptr;
    QListView* iconView_ = nullptr;
    QPushButton* cmdView = nullptr;
    QLineEdit* txtMessage = nullptr;
    TimeField* edtExpire = nullptr;
    QRadioButton* optClock = nullptr;
    QRadioButton* optTimer = nullptr;
    QCheckBox* chkRepeat = nullptr;
    QCheckBox* chkSafety = nullptr;
    QGroupBox* fmeSound = nullptr;
    QRadioButton* optDefault = nullptr;
    QRadioButton* optNamed = nullptr;
    QPushButton* cmdSet = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdNew = nullptr;
    QPushButton* cmdCheckIn = nullptr;
    QPushButton* cmdNote = nullptr;
    QPushButton* cmdCloseAlarm = nullptr;
};
