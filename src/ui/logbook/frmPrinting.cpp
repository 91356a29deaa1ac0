/*
 * Shows how far a printout has come and passes on the operator's wish to stop it. The Cancel
 * button and the close box only emit CancelRequested; whoever runs the printout stops it and
 * removes the window.
 */
#include "ui/logbook/frmPrinting.h"

#include "ui/widgets/Controls.h"
#include "ui/widgets/WindowOps.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

frmPrinting::frmPrinting(const QString& what, QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmPrinting"));
    setWindowTitle(QStringLiteral("Printing"));
    lblPrinting = Named(new QLabel(what, this), "lblPrinting");
    prgPrint = Named(new QProgressBar(this), "prgPrint");
    // In thousandths, so 250 is a quarter of the file read.
    prgPrint->setRange(0, 1000);
    prgPrint->setMinimumWidth(320);
    SayAs(prgPrint, QStringLiteral("Printed so far"));
    lblPage = Named(new QLabel(this), "lblPage");
    cmdCancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
    connect(cmdCancel, &QPushButton::clicked, this, &frmPrinting::CancelRequested);
    PressedByEscape(this, cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblPrinting);
    layout->addWidget(prgPrint);
    layout->addWidget(lblPage);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    // Gives the page label its text before placing, since the window's size depends on it.
    ShowProgress(0, 1);
    PlaceBeside(this, parent);
}

void frmPrinting::ShowProgress(int permille, int page)
{
    prgPrint->setValue(permille);
    lblPage->setText(QStringLiteral("Page %1").arg(page));
}

void frmPrinting::closeEvent(QCloseEvent* event)
{
    // The close box is Cancel; the printout closes the window when it is over.
    if (event->spontaneous()) {
        // Ignored so that the window stays until LogbookPrintout::Finish deletes it.
        event->ignore();
        emit CancelRequested();
        return;
    }
    // A close() called by the program is not spontaneous and goes through without asking for a
    // cancel.
    event->accept();
}
