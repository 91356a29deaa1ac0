#pragma once

#include "program/Platform.h"

#include <QDialog>

#include <array>
#include <utility>

class ColourSwatch;
class DigitsField;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TimeField;
struct ProgramState;
struct SettingsValues;

// The clock properties dialog. Every control writes its setting the moment it
// changes; OK checks the coordinates and applies the font, Cancel undoes nothing.
// Loaded hidden at start-up; OK hides it, Cancel unloads it.
class frmClockProps final : public QDialog {
    Q_OBJECT
public:
    frmClockProps(const Platform& platform, ProgramState& state, QWidget* parent = nullptr);

    // Fills every control from the settings; runs once per loading.
    void Form_Load();
    void SetState();
    // DayLight as the computer's zone made it: the box shows it.
    void ShowDayLight();
    // The zone list in table order, the entry Zone selected (nothing when out of range).
    void FillTimeZones();

signals:
    // Daylight time switched: the caption and the clocks follow.
    void DayLightChanged();
    // Another local zone chosen: what is converted from it follows.
    void ZoneChanged();
    // The main window's "Clock Sync" shows with the internet clock only.
    void SyncButtonWanted(bool visible);
    // The computer's clock chosen: the offset is gone and the clocks are drawn again.
    void ClocksToRedraw();
    // OK with good coordinates: the clocks, the font, the sun line, the sound choice and the status follow.
    void Applied();
    // Cancel: the UTC clock follows the settings as they stand.
    void Cancelled();
    // An attempt with the internet clock started by the operator.
    void StartSyncRequested();
    // The synchronisation schedule is to be looked at (internet clock chosen).
    void CheckSyncRequested();
    // Cancel: the dialog is gone once control returns to the event loop.
    void Unloading();

protected:
    void setVisible(bool visible) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    QGroupBox* BuildGeneral();
    QGroupBox* BuildClock();
    QGroupBox* BuildTimeSource();
    void Connect();
    // The controls of settings that the system-wide settings lock, disabled.
    void ShowLocks();
    // The four coordinate fields and the settings they edit.
    std::array<std::pair<DigitsField*, QString SettingsValues::*>, 4> Coordinates() const;
    void Form_Activate();
    void ShowClockTime();
    void cmdBrowse_Click();
    void txtBack_Click();
    void txtFore_Click();
    void cmdFont_Click();
    void SyncButton_Click(bool setStateFirst);
    void cmdOK_Click();
    void cmdCancel_Click();
    void DefaultSiteIfEmpty();
    QString ShortcutTarget() const;

    const Platform& platform_;
    ProgramState& state_;
    SettingsValues& settings_;

    QComboBox* cboTimeZone = nullptr;
    QCheckBox* Check1 = nullptr;
    QCheckBox* chkWinStart = nullptr;
    QCheckBox* chkJournal = nullptr;
    QSpinBox* spnEscalate = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* cmdBrowse = nullptr;
    DigitsField* edtLat = nullptr;
    DigitsField* edtLatMinutes = nullptr;
    DigitsField* edtLong = nullptr;
    DigitsField* edtLongMinutes = nullptr;
    TimeField* edtDefault = nullptr;
    QCheckBox* chkUTCRule = nullptr;
    QCheckBox* chkDayLight = nullptr;
    QCheckBox* chkAutoDayLight = nullptr;
    QLabel* lblSet = nullptr;
    ColourSwatch* txtBack = nullptr;
    ColourSwatch* txtFore = nullptr;
    QPushButton* cmdFont = nullptr;
    QRadioButton* optPC = nullptr;
    QRadioButton* optInternet = nullptr;
    QPushButton* cmdSetInet = nullptr;
    QPushButton* cmdSync = nullptr;
    QComboBox* cboSyncSite = nullptr;
    QComboBox* cboSyncHours = nullptr;
    QComboBox* cboConnection = nullptr;
    QLabel* lblOffset = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};
