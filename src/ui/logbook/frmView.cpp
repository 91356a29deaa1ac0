#include "ui/logbook/frmView.h"

#include "platform/dialogs/MessageBoxes.h"
#include "platform/dialogs/PageMaker.h"
#include "platform/dialogs/RtfReader.h"
#include "platform/files/Files.h"
#include "platform/print/Printer.h"
#include "ui/logbook/frmPrinterSetup.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/Twips.h"
#include "ui/widgets/WindowOps.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QThread>
#include <QVBoxLayout>

namespace {

// The table's rows are written in 5-point type; below 8 points they are hard to read.
constexpr double SmallestShownPoints = 8;

// Small enough for the 73 rows and the heading to fit on one page.
constexpr double PrintPoints = 8.16;

} // namespace

frmView::frmView(QWidget* parent, MessageBoxes& messages, Printer& printer)
    : QWidget(parent, Qt::Window), messages_(messages), printer_(printer)
{
    setObjectName(QStringLiteral("frmView"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Sunrise/Sunset Table"));
    resize(Scaled(Px(7200)), Scaled(Px(7800)));

    rtxtView = Named(new QTextBrowser(this), "rtxtView");
    rtxtView->setFont(QFont(QStringLiteral("Arial")));
    SayAs(rtxtView, QStringLiteral("Sunrise and sunset times"));
    cmdPrint = Named(new QPushButton(QStringLiteral("Print"), this), "cmdPrint");
    auto* cmdClose = Named(new QPushButton(QStringLiteral("Close"), this), "cmdClose");
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    PressedByEscape(this, cmdClose);
    connect(cmdPrint, &QPushButton::clicked, this, &frmView::cmdPrint_Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rtxtView);
    layout->addLayout(buttons);

    StayOnTop(this);
}

void frmView::ShowTable(const QString& fileName, const SunTableRequest& shown)
{
    shown_ = shown;
    dialogFields_ = shown;
    rtxtView->clear();
    // Read and laid out beside the window thread; the view shows it when it is ready.
    loading_ = ShowWhenMade(*rtxtView, [fileName] {
        auto page = std::make_unique<QTextDocument>();
        QFile file;
        if (!OpenForReading(file, fileName))
            LoadRtf(file.readAll(), *page, QStringLiteral("Arial"), SmallestShownPoints);
        return page;
    });
    show();
    raise();
}

void frmView::SetDialogFields(const SunTableRequest& fields) { dialogFields_ = fields; }

void frmView::DialogClosed() { dialogFields_.reset(); }

void frmView::cmdPrint_Click()
{
    // The dialog's fields as they stand now; once it is closed, or while its year is not a
    // year, the table shown.
    const SunTableRequest current = dialogFields_.value_or(shown_);
    PrintTable(current.yearText.isEmpty() ? shown_ : current);
}

void frmView::PrintTable(const SunTableRequest& request)
{
    if (printer_.Busy()) { // a logbook printout goes on beside the beat: its document is not cut short
        messages_.NoticeFor(this, QStringLiteral("A logbook printout is under way.\rPrint the table when it is done."));
        return;
    }
    if (!ChoosePrinter(printer_, this))
        return;
    // Output starts at the top left corner: a fresh document begins there.
    bool printed = PreparePrintout(printer_, PrintPoints, false);
    for (const QString& line : SunTablePrintLines(request)) {
        if (!printed)
            break;
        printed = printer_.PrintLine(line);
    }
    if (!printed || !printer_.EndDoc())
        messages_.NoticeFor(this,
                            QStringLiteral("Printer Error - Check Printer\r") + printer_.LastFailure().description);
}
