/*
 * Sends printouts to a CUPS queue or a PDF file by painting them with QPainter on a QPrinter.
 * BeginDelivery checks the target, asks for a file name where one is needed and creates both
 * objects; DeliverPage paints on them; EndDelivery or AbortDelivery destroys them, so printer_ is
 * set only while a document is going out. A filled fileName_ marks a delivery to a file. Configure
 * serves both the delivery and PrintableHeight, so pages are measured by the same rules they are
 * printed with.
 */
#include "platform/print/QtPrinter.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/files/Files.h"

#include <QCursor>
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cerrno>
#include <cups/cups.h>

namespace {

constexpr double TwipsPerPoint = 20;

bool IsFileEntry(const QString& deviceName) { return deviceName == QtPrinter::FileEntryName(); }

// A queue set to refuse jobs (cupsreject) would swallow the printout without a word.
std::optional<PrintFailure> RefusingQueue(const QString& queue)
{
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(), nullptr);
    if (!dest)
        return std::nullopt; // the printer check and the printout say what is wrong
    // The option's text belongs to dest, so it is compared before cupsFreeDests. A queue that does
    // not report the option counts as accepting.
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const bool refusing = accepting && QByteArrayView(accepting) == "false";
    cupsFreeDests(1, dest);
    if (refusing)
        return PrintFailure{EIO, QStringLiteral("The printer %1 does not accept print jobs now").arg(queue)};
    return std::nullopt;
}

// The print system's answer to the job just sent: Qt hands it over without looking.
std::optional<PrintFailure> RefusedJob(const QString& queue)
{
    // The successful IPP statuses have the lowest numbers and end with this one; the errors lie
    // above it.
    if (cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE)
        return std::nullopt;
    return PrintFailure{
        EIO,
        QStringLiteral("The printer %1 did not take the job: %2").arg(queue, QString::fromUtf8(cupsLastErrorString()))};
}

void PaintPage(QPainter& painter, QPrinter& printer, const PrintedPage& page)
{
    // Turns twips into the printer's dots: at 1200 dots per inch the factor is 0.833, and the tab
    // stop at 720 twips falls on dot 600.
    const double dotsPerTwip = printer.resolution() / 1440.0;
    for (const PrintedText& line : page) {
        QFont font(line.fontName);
        font.setPointSizeF(line.points);
        font.setBold(line.bold);
        painter.setFont(font);
        // The print position is the top of the line; text is drawn on its baseline.
        const double baseline = line.y * dotsPerTwip + QFontMetricsF(font, &printer).ascent();
        for (const TextPiece& piece : TabbedPieces(line))
            painter.drawText(QPointF(piece.x * dotsPerTwip, baseline), piece.text);
    }
}

} // namespace

QtPrinter::QtPrinter(Dialogs& dialogs) : dialogs_(dialogs) {}

QList<PrinterDescription> QtPrinter::Printers() const
{
    QList<PrinterDescription> printers;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
        printers.append({info.printerName(), info.makeAndModel(), info.location()});
    printers.append({FileEntryName(), QStringLiteral("PDF"), QStringLiteral("File")});
    return printers;
}

QString QtPrinter::DefaultPrinter() const
{
    const QString system = QPrinterInfo::defaultPrinterName();
    return system.isEmpty() ? FileEntryName() : system;
}

std::optional<PrintFailure> QtPrinter::CheckCurrentPrinter()
{
    if (IsFileEntry(CurrentPrinter()) || !QPrinterInfo::printerInfo(CurrentPrinter()).isNull())
        return std::nullopt;
    return PrintFailure{ENODEV, QStringLiteral("The printer %1 is not installed").arg(CurrentPrinter())};
}

// The base destructor could no longer reach this class's AbortDelivery, so an unfinished document
// is dropped here. QPrinter and QPainter are also complete types here, which the unique_ptr
// members need for their destruction.
QtPrinter::~QtPrinter() { AbortDelivery(); }

DeliveryStart QtPrinter::BeginDelivery(const PrintedDocument& settings)
{
    if (std::optional<PrintFailure> failure = CheckCurrentPrinter())
        return {failure};
    QString fileName;
    if (IsFileEntry(CurrentPrinter())) {
        // The printout shows the busy pointer; the question is the operator's turn.
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
        const std::optional<QString> chosen = dialogs_.SaveFile(
            FileEntryName(), QStringLiteral("PDF Files (*.pdf)|*.pdf"), QStringLiteral("Veltrane.pdf"));
        QGuiApplication::restoreOverrideCursor();
        if (!chosen)
            return {std::nullopt, true}; // the operator changed their mind: nothing to print
        fileName = *chosen;
        // Qt only says that a file failed, and would wait on a pipe: opening it first tells why.
        if (const std::optional<FileFailure> failure = CheckWritableFile(fileName))
            return {PrintFailure{failure->number, fileName + QStringLiteral(": ") + failure->description}};
    }
    if (fileName.isEmpty()) {
        if (std::optional<PrintFailure> refusal = RefusingQueue(CurrentPrinter()))
            return {refusal};
    }
    // Created only after all the questions are answered, so the returns above leave nothing to
    // undo.
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    Configure(*printer_, settings, fileName);
    painter_ = std::make_unique<QPainter>();
    fileName_ = fileName;
    pagesPainted_ = 0;
    if (!painter_->begin(printer_.get())) {
        // The caller does not yet count the delivery as begun and will not abort it, so it is
        // undone here. fileName_ is already set, so the file is removed too.
        AbortDelivery();
        return {PrintFailure{EIO, QStringLiteral("The printer could not start the document")}};
    }
    return {};
}

std::optional<PrintFailure> QtPrinter::DeliverPage(const PrintedPage& page)
{
    // Starting the painter has already opened the first page; only the later pages ask for a new
    // one.
    if (pagesPainted_ > 0 && !printer_->newPage())
        return PrintFailure{EIO, QStringLiteral("The printer could not start a new page")};
    PaintPage(*painter_, *printer_, page);
    ++pagesPainted_;
    return std::nullopt;
}

std::optional<PrintFailure> QtPrinter::EndDelivery()
{
    // Ending the painter finishes the document, so the printer's state is read after it and before
    // both objects go.
    const bool ended = painter_->end() && printer_->printerState() != QPrinter::Error;
    const bool toFile = !fileName_.isEmpty();
    painter_.reset();
    printer_.reset();
    fileName_.clear();
    if (!ended)
        return PrintFailure{EIO, QStringLiteral("The printer did not take the document")};
    return toFile ? std::nullopt : RefusedJob(CurrentPrinter());
}

void QtPrinter::AbortDelivery()
{
    if (!printer_)
        return;
    // Aborted ahead of the painter's end, which would otherwise finish the document and send it.
    printer_->abort();
    painter_->end();
    painter_.reset();
    printer_.reset();
    // A file half written is no printout.
    if (!fileName_.isEmpty())
        QFile::remove(fileName_);
    fileName_.clear();
}

int QtPrinter::PrintableHeight(const PrintedDocument& document) const
{
    // A temporary printer, because the height is asked for when the document opens, before
    // BeginDelivery has made printer_.
    QPrinter printer(QPrinter::HighResolution);
    Configure(printer, document, QString());
    // An upright Letter page in a PDF file is 792 points high; less two margins of 18 points that
    // leaves 756, or 15120 twips.
    return int(printer.pageLayout().paintRect(QPageLayout::Point).height() * TwipsPerPoint);
}

void QtPrinter::Configure(QPrinter& printer, const PrintedDocument& document, const QString& fileName) const
{
    printer.setDocName(QStringLiteral("Veltrane"));
    if (IsFileEntry(CurrentPrinter())) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        if (!fileName.isEmpty()) // an empty name would turn the file output off again
            printer.setOutputFileName(fileName);
        // A file has no unprintable edge; leave the margins a printer would.
        printer.setPageMargins(QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch);
    } else {
        printer.setPrinterName(CurrentPrinter());
    }
    if (document.Setting(PageSetting::PaperSize) == 1)
        printer.setPageSize(QPageSize(QPageSize::Letter));
    // An unset setting compares unequal to 2, so it gives portrait here and grey below.
    printer.setPageOrientation(document.Setting(PageSetting::Orientation) == 2 ? QPageLayout::Landscape
                                                                               : QPageLayout::Portrait);
    // A count of 0 or less becomes one copy.
    printer.setCopyCount(std::max(1, document.Setting(PageSetting::Copies).value_or(1)));
    printer.setColorMode(document.Setting(PageSetting::ColorMode) == 2 ? QPrinter::Color : QPrinter::GrayScale);
}
