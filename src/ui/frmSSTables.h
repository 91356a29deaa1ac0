#pragma once

#include "sun/SunTable.h"

#include <QWidget>

class MessageBoxes;
class Printer;
class QCheckBox;
class QComboBox;
class QLineEdit;
struct SettingsValues;

// The sunrise/sunset tables dialog: place, zone, daylight time and year; its
// Calculate writes the year's table and shows it in the view window.
class frmSSTables final : public QWidget {
    Q_OBJECT
public:
    // The table's file goes to the scratch folder (empty: the current directory).
    frmSSTables(MessageBoxes& messages, Printer& printer, const SettingsValues& settings, QString scratchFolder,
                QWidget* parent);

    // The fields as they stand now, with the zone hours of the last Calculate.
    SunTableRequest CurrentRequest() const;

private:
    void cmdCalculate_Click();
    // The message for the coordinate fields; empty when the table can be built.
    QString CoordinateErrors() const;
    QString YearText() const;
    void ShowView(const SunTableRequest& request, const QString& tableFile);

    MessageBoxes& messages_;
    Printer& printer_;
    QString scratchFolder_;
    int zoneHours_ = 0;

    QLineEdit* txtLabel = nullptr;
    QLineEdit* edtLat = nullptr;
    QLineEdit* edtLatMinutes = nullptr;
    QLineEdit* edtLong = nullptr;
    QLineEdit* edtLongMinutes = nullptr;
    QComboBox* cboTimeZone = nullptr;
    QCheckBox* chkDayLight = nullptr;
    QComboBox* cboYear = nullptr;
};
