#pragma once

#include <QDialog>

class QComboBox;

// The clock properties dialog, loaded hidden at start-up; its zone list is the
// one the clocks read the local zone from.
class frmClockProps final : public QDialog {
    Q_OBJECT
public:
    explicit frmClockProps(QWidget* parent = nullptr);

    QComboBox* cboTimeZone = nullptr;
};
