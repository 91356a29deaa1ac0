#pragma once

#include "platform/print/Printer.h"

#include <QDialog>

class QComboBox;
class QListWidget;

// The printer selection before a printout: the installed printers by device name, with their
// drivers and ports kept alongside.
class frmPrinterSetup final : public QDialog {
    Q_OBJECT
public:
    frmPrinterSetup(const QList<PrinterDescription>& printers, const QString& currentPrinter,
                    QWidget* parent = nullptr);

    // The device name of the printer chosen in the list; empty when none is.
    QString ChosenPrinter() const;

    bool canceled = false;

    // Leaving with the close box or Escape counts as Cancel.
    void reject() override { cmdCancel_Click(); }

private:
    void cmdOK_Click();
    void cmdCancel_Click();

    QComboBox* cmbPrinters = nullptr;
    QListWidget* lstDeviceName = nullptr;
    QListWidget* lstDriverName = nullptr;
    QListWidget* lstPort = nullptr;
};

// Shows the printer selection and waits for it, holding only `parent`'s window. A printer chosen
// there becomes the current one, even when the operator then cancels. True when the operator went
// on with OK.
bool ChoosePrinter(Printer& printer, QWidget* parent);

// Readies the printer for a printout in Arial of this size: drops an unfinished document, sets
// the four page settings to 1 (portrait, Letter, one copy, monochrome) and checks the printer with
// an empty line and the end of the document, which leaves no paper. False when the check fails.
bool PreparePrintout(Printer& printer, double points, bool bold);
