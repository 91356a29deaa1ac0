#pragma once

#include "sun/SunTable.h"

#include <QPointer>
#include <QWidget>

class MessageBoxes;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QThread;
struct SettingsValues;

// The sunrise/sunset tables dialog: place, zone, daylight time and year; its
// Calculate writes the year's table for the view window to show.
class frmSSTables final : public QWidget {
    Q_OBJECT
public:
    // The table's file goes to the scratch folder (empty: the current directory).
    frmSSTables(MessageBoxes& messages, const SettingsValues& settings, QString scratchFolder, QWidget* parent);

    // The fields as they stand now, with the zone hours of the last Calculate.
    SunTableRequest CurrentRequest() const;
    // Calculate's table is being written.
    bool Writing() const { return !writing_.isNull(); }

signals:
    // The year's table has been written to this file.
    void TableWritten(const QString& fileName, const SunTableRequest& request);
    // The operator edited a field that a print of the table uses.
    void FieldsChanged(const SunTableRequest& request);

private:
    void cmdCalculate_Click();
    // The message for the coordinate fields; empty when the table can be built.
    QString CoordinateErrors() const;
    QString YearText() const;

    MessageBoxes& messages_;
    QString scratchFolder_;
    int zoneHours_ = 0;
    QPointer<QThread> writing_;

    QLineEdit* txtLabel = nullptr;
    QLineEdit* edtLat = nullptr;
    QLineEdit* edtLatMinutes = nullptr;
    QLineEdit* edtLong = nullptr;
    QLineEdit* edtLongMinutes = nullptr;
    QComboBox* cboTimeZone = nullptr;
    QCheckBox* chkDayLight = nullptr;
    QComboBox* cboYear = nullptr;
};
