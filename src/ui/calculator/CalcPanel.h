#pragma once

#include "calculator/TimeCalculator.h"

#include <QWidget>

class ComputerClock;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TimeField;
struct SettingsValues;

// The calculator panel of the main window: solves the departure, arrival or
// elapsed time from the other two and shows both ends in a second zone. It
// also holds today's sunrise/sunset line and the button for the yearly tables.
class CalcPanel final : public QWidget {
    Q_OBJECT
public:
    CalcPanel(const ComputerClock& clock, const SettingsValues& settings, QWidget* parent = nullptr);

    void InitBoxes();
    // Shows a text whose lines are joined by carriage returns.
    void ShowSunLine(const QString& text);
    // The zones of cboZone in table order, UTC chosen; filled once.
    void FillZoneList();
    // Both ends again in the chosen zone: the local zone or daylight time has changed.
    void RefreshConverted();

signals:
    // Tables: the sunrise/sunset tables dialog is wanted.
    void TablesRequested();
    // Close: the panel is to be closed.
    void CloseRequested();

private:
    void Solve();
    TimeCalculator::Unknown Selected() const;
    TimeField* ResultField() const;
    void edtETD_Change();
    void edtETA_Change();
    void edtElapsed_Change();
    void cboZone_Click();
    void Convert(const TimeField* from, TimeField* to);
    TimeField* AddTimeField(const char* name, int x, int y);

    const ComputerClock& clock_;
    const SettingsValues& settings_;

    QRadioButton* optETD = nullptr;
    QRadioButton* optETA = nullptr;
    QRadioButton* optElapsed = nullptr;
    TimeField* edtETD = nullptr;
    TimeField* edtETA = nullptr;
    TimeField* edtElapsed = nullptr;
    TimeField* edtETDUTC = nullptr;
    TimeField* edtETAUTC = nullptr;
    QComboBox* cboZone = nullptr;
    QLabel* lblSun = nullptr;
    QPushButton* cmdTables = nullptr;
    QPushButton* cmdCloseCalc = nullptr;
};
