#pragma once

#include "alarms/AlarmTable.h"
#include "core/SettingsValues.h"
#include "core/ZoneTable.h"
#include "logbook/LogbookWriter.h"
#include "ui/AlarmWindowHost.h"
#include "ui/ClockPropsHost.h"
#include "ui/Platform.h"

#include <QDate>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <array>
#include <optional>

class AlarmPanel;
class CalcPanel;
class ImageButton;
class KeyedStatusBar;
class LogbookPanel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class SystemEvents;
class frmAlarm;
class frmAutoSync;
class frmClockProps;
class frmSSTables;
class frmMessage;
struct ProgramState;

// The main window: six zone clocks with the seconds, the work panels below
// them and the status bar.
class frmMain final : public QWidget, public SettingsControls, public AlarmWindowHost, public ClockPropsHost {
    Q_OBJECT
public:
    frmMain(Platform platform, ProgramState& state, QWidget* parent = nullptr);
    ~frmMain() override;

    // The start-up sequence; runs once, before the window is first shown.
    void Form_Load();
    // One beat of tmrMain; public so that tests can drive it with a fake clock.
    void Tick();

    void SetTimes() override;
    void FillZoneLists();
    void ShowCaption() override;
    void ApplyUTCRule() override;
    void NewDay();
    void CheckAlarms(int hour, int minute);
    void ShowAlarm(int n);
    void ShowStatus() override;

    // ClockPropsHost
    void ShowSyncButton(bool visible) override;
    void ApplyClockFont() override;
    void RefreshSunLine() override;

    // The desktop's events reach the window from here on.
    void AttachSysInfo(SystemEvents& SysInfo1);
    // Log-off, shutdown or a termination signal: the orderly end, without a question.
    void EndSession();

    // The synchronisation schedule: 0 paints cmdSync, 1 starts an attempt when
    // one is due, 2 starts one now.
    void CheckSync(int mode);
    // One attempt at a time; automatic for the schedule and a change of the
    // computer clock, not for the operator.
    void StartSync(bool automatic);
    // Moves LastSync so that the next attempt comes minutes - 60 minutes
    // before the usual interval from now.
    void PostponeSync(int minutes);
    bool DialUpActive() const;

    // AlarmWindowHost
    void CalcExpire(const QString& etime, int ptr) override;
    void DeleteAlarm(int n) override;
    void RefreshAlarmList() override;
    void ArrangeAlarmWindows() override;
    void RefreshShownLogbook() override;
    void FlashWindow() override;

    // The ringing window most recently opened for each alarm, by number (0 unused).
    std::array<QPointer<frmAlarm>, MaxAlarms + 1> AlarmWindows{};

    LogbookWriter& Logbook() { return writer_; }

    bool CalcOpen = false;
    bool AlarmOpen = false;
    bool LogOpen = false;

    // SettingsControls
    bool LogOn() const override;
    void SetLogOn(bool on) override;
    bool LogSafetyOnly() const override;
    void SetLogSafetyOnly(bool safetyOnly) override;
    void EnableAlarmSoundOptions(bool enabled) override;

signals:
    // The window has unloaded; the program ends.
    void Unloaded();
    // An internet synchronisation attempt is to start: automatic, or by the operator.
    void StartSyncRequested(bool automatic);
    // The synchronisation schedule is to be looked at in the given mode.
    void CheckSyncRequested(int mode);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildClockPanel();
    void BuildStatusBar();
    void Form_Activate();
    void stsBar_PanelClick(const QString& key);
    void CloseOtherPanels(const QWidget* keep);
    void ShowPanel(QWidget* panel, int panelTwips);
    void ClosePanel(QWidget* panel, bool& open);
    void OpenCalc();
    void OpenAlarm();
    void OpenLog();
    void cmdCloseCalc_Click();
    void cmdCloseAlarm_Click();
    void cmdCloseLog_Click();
    void cmdTables_Click();
    void SetOuterHeight(int twips);
    void ScheduleTick();
    void ShowHelp();
    void SetStayOnTop(bool onTop);
    bool Form_QueryUnload();
    void Form_Unload();
    void StopProgram();
    void UnloadOtherWindows();
    void LoadClockProps();
    void SysInfo1_TimeChanged();
    void SysInfo1_SleepComing();
    bool SaveAlarmTable();
    frmAlarm* OpenAlarmWindow(int n, bool checkIn);
    void RebindAlarmWindows(int deleted);
    void DayCheck();
    void SetFlash(bool on);
    void cmdSync_Click();
    frmMessage& MessageWindow();

    Platform platform_;
    ProgramState& state_;
    SettingsValues& settings_;

    QWidget* picMain = nullptr;
    CalcPanel* picCalc = nullptr;
    AlarmPanel* picAlarm = nullptr;
    LogbookPanel* picLog = nullptr;
    KeyedStatusBar* stsBar = nullptr;
    std::array<QLabel*, ZoneCount> lblClock{};
    std::array<QLabel*, ZoneCount> lblClock1{};
    QLineEdit* txtSeconds = nullptr;
    QPushButton* cmdSync = nullptr;
    ImageButton* Image3 = nullptr;
    ImageButton* imgOnTop = nullptr;
    ImageButton* imgNotTop = nullptr;
    QTimer* tmrMain = nullptr;
    QPointer<frmClockProps> props_;
    SystemEvents* sysInfo_ = nullptr;
    QPointer<frmSSTables> tables_;
    frmAutoSync* autoSync_ = nullptr; // created for the first attempt
    frmMessage* syncMessage_ = nullptr;
    LogbookWriter writer_;

    // What the minute check saw last: nothing yet at start.
    QDate lastDateSeen_;
    std::optional<int> lastMinute_;
    // What the beat showed last: the computer's second, the displayed minute of the day.
    int secondShown_ = -1;
    std::optional<int> minuteShown_;
    qint64 minuteLookedAt_ = -1; // the computer's minute, counted from 1970, at the last look
    QString offsetLookedAt_;
    // Every ringing and check-in window, in the order they opened.
    QList<QPointer<frmAlarm>> alarmWindowsOpened_;
    bool flashOn_ = false;
    QElapsedTimer lastFlash_;
    bool storesLoaded_ = false; // settings and alarm table read: they may be written back
    bool unloaded_ = false;
    bool sessionEnding_ = false; // no one to ask before the end
};
