#pragma once

#include "core/ComputerZone.h"
#include "core/ZoneTable.h"
#include "logbook/LogbookWriter.h"
#include "program/Platform.h"
#include "ui/main/PanelSettings.h"

#include <QPointer>
#include <QWidget>

#include <array>

class AlarmPanel;
class CalcPanel;
class ImageButton;
class LogbookPanel;
class MainStatusBar;
enum class MainPanel;
enum class SyncCheckMode;
class MinuteWatch;
class OrderlyEnd;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class RingingWindows;
class SyncController;
class SystemEvents;
class frmClockProps;
class frmSSTables;
class frmView;
struct SunTableRequest;
struct ProgramState;
struct SettingsValues;
struct SyncButtonLook;

// The main window: six zone clocks with the seconds, the work panels below
// them and the status bar. The minute's duties, the ringing windows and the
// synchronisation schedule are units of its own.
class frmMain final : public QWidget {
    Q_OBJECT
public:
    // Twips: the client width, and the height of the clock panel at its top.
    static constexpr int ClientWidth = 7395;
    static constexpr int ClockPanelHeight = 885;

    frmMain(Platform platform, ProgramState& state, QWidget* parent = nullptr);
    ~frmMain() override;

    // The start-up sequence; runs once, before the window is first shown.
    void Form_Load();
    // One beat of tmrMain; public so that tests can drive it with a fake clock.
    void Tick();

    void SetTimes();
    void ApplyUTCRule();

    // The desktop's events reach the window from here on.
    void AttachSysInfo(SystemEvents& SysInfo1);
    // Log-off, shutdown or a termination signal: the orderly end, without a question.
    void EndSession();
    // The window system keeps no window on top: the pin says so and offers nothing.
    void StayOnTopUnavailable();

    LogbookWriter& Logbook() { return writer_; }
    RingingWindows& Ringing() { return *ringing_; }
    SyncController& Sync() { return *sync_; }

signals:
    // The window has unloaded; the program ends.
    void Unloaded();
    // An internet synchronisation attempt is to start: automatic, or by the operator.
    void StartSyncRequested(bool automatic);
    // The synchronisation schedule is to be looked at in the given mode.
    void CheckSyncRequested(SyncCheckMode mode);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildClockPanel();
    void FillZoneLists();
    void ShowCaption();
    void ShowStatus();
    void ShowSyncButton(bool visible);
    void DrawSyncButton(const SyncButtonLook& look);
    void ApplyClockFont();
    void RefreshSunLine();
    // DayLight followed the computer's zone: what depends on it follows, as when the box is ticked.
    void DayLightFollowed();
    // The computer's zone does not fit the operator's: said once for each that does not.
    void CheckComputerZone();
    void Form_Activate();
    void stsBar_PanelClick(MainPanel panel);
    bool PanelToOpen(QWidget* panel, bool& open);
    void ShowPanel(QWidget* panel, int panelTwips, bool& open);
    void ClosePanel(QWidget* panel, bool& open);
    void OpenCalc();
    void OpenAlarm();
    void OpenLog();
    void cmdTables_Click();
    // A table the tables dialog wrote: the view shows it, and prints with the dialog's fields.
    void ShowSunTable(const QString& fileName, const SunTableRequest& request);
    void SetOuterHeight(int twips);
    void ScheduleTick();
    void ShowHelp();
    void SetStayOnTop(bool onTop);
    void LoadClockProps();
    // OK in the properties dialog: the window takes the new properties.
    void ApplyProperties();
    bool SaveAlarmTable();
    void cmdSync_Click();

    Platform platform_;
    ProgramState& state_;
    SettingsValues& settings_;
    PanelSettings panelSettings_; // read by the writer: built before it

    QWidget* picMain = nullptr;
    CalcPanel* picCalc = nullptr;
    AlarmPanel* picAlarm = nullptr;
    LogbookPanel* picLog = nullptr;
    MainStatusBar* stsBar = nullptr;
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
    QPointer<frmView> view_; // the main window's, so that it stays open when the dialog closes
    SyncController* sync_ = nullptr;
    LogbookWriter writer_;
    RingingWindows* ringing_ = nullptr;
    MinuteWatch* minute_ = nullptr;
    OrderlyEnd* end_ = nullptr;

    int secondShown_ = -1; // the computer's second the beat showed last
    ZoneCheck zoneCheck_;
    bool beating_ = false; // inside Tick
};
