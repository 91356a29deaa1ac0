/*
 * Lets the operator pick a printer and brings the printer into a known state before a printout.
 * ChoosePrinter runs the dialog and makes the choice current; PreparePrintout sets page and font
 * and tries the printer out. Inside the dialog, the combo box and three hidden lists are filled in
 * step, so one index finds a printer's name, driver and port.
 */
#include "ui/logbook/frmPrinterSetup.h"

#include "platform/dialogs/WindowHold.h"

#include "ui/widgets/Controls.h"
#include "ui/widgets/Twips.h"
#include "ui/widgets/WindowOps.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QListWidget* HiddenList(QWidget* parent, const char* name)
{
    auto* list = Named(new QListWidget(parent), name);
    list->hide();
    return list;
}

} // namespace

frmPrinterSetup::frmPrinterSetup(const QList<PrinterDescription>& printers, const QString& currentPrinter,
                                 QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrinterSetup"));
    setWindowTitle(QStringLiteral("Select Printer"));

    auto* lblPrinter = Named(new QGroupBox(QStringLiteral("Printer:"), this), "lblPrinter");
    auto* lblName = Named(new QLabel(QStringLiteral("&Name:"), lblPrinter), "lblName");
    cmbPrinters = Named(new QComboBox(lblPrinter), "cmbPrinters");
    cmbPrinters->setPlaceholderText(QStringLiteral("Printers Available"));
    cmbPrinters->setMinimumWidth(Scaled(260));
    // No item is chosen at first: OK then keeps the current printer, so say which that is.
    cmbPrinters->setToolTip(QStringLiteral("Current printer: ") + currentPrinter);
    LabelFor(lblName, cmbPrinters);
    lstDeviceName = HiddenList(this, "lstDeviceName");
    lstDriverName = HiddenList(this, "lstDriverName");
    lstPort = HiddenList(this, "lstPort");
    // The four additions belong together: a printer left out of one list would shift all later
    // rows, and ChosenPrinter would return the wrong name.
    for (const PrinterDescription& printer : printers) {
        cmbPrinters->addItem(printer.deviceName);
        lstDeviceName->addItem(printer.deviceName);
        lstDriverName->addItem(printer.driverName);
        lstPort->addItem(printer.port);
    }
    // Has to follow the loop, as filling a combo box can select its first item. ChosenPrinter
    // would then name a printer that the operator never picked.
    cmbPrinters->setCurrentIndex(-1);

    auto* cmdOK = Named(new QPushButton(QStringLiteral("O&K"), this), "cmdOK");
    cmdOK->setDefault(true);
    auto* cmdCancel = Named(new QPushButton(QStringLiteral("&Cancel"), this), "cmdCancel");
    connect(cmdOK, &QPushButton::clicked, this, &frmPrinterSetup::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPrinterSetup::cmdCancel_Click);

    auto* frame = new QHBoxLayout(lblPrinter);
    frame->addWidget(lblName);
    frame->addWidget(cmbPrinters, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblPrinter);
    layout->addLayout(buttons);
    // The size hint comes from the layouts, so they must be complete by now.
    setFixedSize(sizeHint());

    StayOnTop(this);
}

QString frmPrinterSetup::ChosenPrinter() const
{
    const int index = cmbPrinters->currentIndex();
    // Index -1 means nothing was picked; the empty name tells ChoosePrinter to leave the current
    // printer alone.
    return index < 0 ? QString() : lstDeviceName->item(index)->text();
}

void frmPrinterSetup::cmdOK_Click() { done(Accepted); }

void frmPrinterSetup::cmdCancel_Click()
{
    canceled = true;
    // This must be done() and not reject(): the override of reject() calls this method, and the
    // two would call each other without end.
    done(Rejected);
}

bool ChoosePrinter(Printer& printer, QWidget* parent)
{
    frmPrinterSetup dialog(printer.Printers(), printer.CurrentPrinter(), parent);
    RunHeld(dialog, parent);
    // The dialog is a local object that closing does not destroy, so its selection can still be
    // read.
    const QString chosen = dialog.ChosenPrinter();
    if (!chosen.isEmpty())
        printer.SetCurrentPrinter(chosen);
    return !dialog.canceled;
}

bool PreparePrintout(Printer& printer, double points, bool bold)
{
    printer.KillDoc();
    for (const PageSetting setting :
         {PageSetting::Orientation, PageSetting::PaperSize, PageSetting::Copies, PageSetting::ColorMode})
        printer.SetPageSetting(setting, 1);
    printer.SetFontName(QStringLiteral("Arial"));
    printer.SetFontSize(points);
    printer.SetFontBold(bold);
    // If the empty line fails, EndDoc is not tried, so the caller finds the line's failure as the
    // last one. The font set above stays in force for what is printed next.
    return printer.PrintLine(QString()) && printer.EndDoc();
}
