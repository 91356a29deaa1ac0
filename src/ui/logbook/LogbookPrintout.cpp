/*
 * Prints one day's logbook entries in short slices, so that the window thread stays responsive.
 * Start readies the printer, prints the first header and arms a zero-delay timer; its timeout runs
 * Slice, which prints entries until its time is up and arms the timer again. The end of the
 * entries, a failure and Cancel all lead to Finish, which releases the printer and the cursor and
 * emits Finished. The destructor releases them itself when the run is still under way.
 */
#include "ui/logbook/LogbookPrintout.h"

#include "logbook/LogEntry.h"
#include "platform/print/Printer.h"
#include "ui/logbook/frmPrinterSetup.h"
#include "ui/logbook/frmPrinting.h"

#include <QGuiApplication>
#include <QLocale>
#include <QTimer>

#include <algorithm>
#include <cerrno>

namespace {

// Counts entries only: the five header lines come on top and must fit the same page.
constexpr int EntryLinesPerPage = 56;
// 300 twips are 15 points.
constexpr int HeaderTopTwips = 300;
// Looking at the time costs little, but not nothing: once every so many lines.
constexpr int LinesBetweenLooks = 64;

} // namespace

bool PrintLogPageHeader(Printer& printer, QDate date)
{
    printer.SetCurrentX(0);
    printer.SetCurrentY(HeaderTopTwips);
    printer.SetFontSize(12);
    printer.SetFontBold(true);
    // Page() is read here, so NewPage must come before the header for the number to be right.
    const QStringList lines{QString(), QStringLiteral("Veltrane Logbook"),
                            QStringLiteral("Entries for: ") + QLocale().toString(date, QLocale::LongFormat),
                            QStringLiteral("Page:  %1 ").arg(printer.Page()), QString(136, QLatin1Char('-'))};
    for (const QString& line : lines) {
        if (!printer.PrintLine(line))
            return false;
    }
    // Slice sets no font of its own: the entries rely on this 10 point, non-bold setting.
    printer.SetFontBold(false);
    printer.SetFontSize(10);
    return true;
}

LogbookPrintout::LogbookPrintout(Printer& printer, std::unique_ptr<QFile> file, QDate date, QWidget& window)
    : QObject(&window), printer_(printer), file_(std::move(file)), date_(date), window_(window), next_(new QTimer(this))
{
    next_->setSingleShot(true);
    connect(next_, &QTimer::timeout, this, &LogbookPrintout::Slice);
}

LogbookPrintout::~LogbookPrintout()
{
    // Override cursors are stacked, so restoring one after Finish already did would remove
    // somebody else's.
    if (!finished_) { // the program ends with the printout under way
        printer_.KillDoc();
        printer_.SetBusy(false);
        QGuiApplication::restoreOverrideCursor();
    }
    delete progress_;
}

FileFailure LogbookPrintout::PrinterFailure() const
{
    return {printer_.LastFailure().number, printer_.LastFailure().description, QString()};
}

void LogbookPrintout::Start()
{
    // Both are set before anything can fail, because Finish undoes both on every path.
    printer_.SetBusy(true);
    // Busy, but the program may be used meanwhile.
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    if (!PreparePrintout(printer_, 12, true) || !PrintLogPageHeader(printer_, date_)) {
        Finish(PrinterFailure());
        return;
    }
    if (!file_) {
        Finish(FileFailure::FromErrno(EBADF));
        return;
    }
    reader_.emplace(*file_, date_);
    progress_ = new frmPrinting(
        QStringLiteral("Printing the logbook of ") + QLocale().toString(date_, QLocale::LongFormat), &window_);
    connect(progress_, &frmPrinting::CancelRequested, this, &LogbookPrintout::Cancel);
    progress_->show();
    next_->start(0);
}

void LogbookPrintout::ShowProgress()
{
    if (!progress_)
        return;
    progress_->raise();
    progress_->activateWindow();
}

void LogbookPrintout::Slice()
{
    if (!reader_) // the file did not open: nothing was started
        return;
    QElapsedTimer slice;
    slice.start();
    std::optional<LogEntry> entry;
    QDate seen;
    // Passes 1 to 63 run without a look at the clock; at 64 it is read, and under 20 ms another 64
    // follow.
    for (int lines = 1; lines % LinesBetweenLooks != 0 || slice.elapsed() < SliceMs; ++lines) {
        if (!reader_->Next(entry, seen)) {
            file_->close();
            Finish(printer_.EndDoc() ? std::nullopt : std::optional(PrinterFailure()));
            return;
        }
        // A pass without an entry still counts towards the next look at the clock, but not towards
        // the page.
        if (!entry)
            continue;
        if (!printer_.PrintLine(entry->time + QStringLiteral("--") + entry->text1 + entry->text2 + entry->text3)) {
            Finish(PrinterFailure());
            return;
        }
        // The 57th entry is the first one under the next header.
        if (++pageCounter_ == EntryLinesPerPage) {
            pageCounter_ = 0;
            if (!printer_.NewPage() || !PrintLogPageHeader(printer_, date_)) {
                Finish(PrinterFailure());
                return;
            }
        }
        if (printer_.Withdrawn()) { // no file named: the rest is not read
            Finish(std::nullopt);
            return;
        }
    }
    // At least 1, so an empty file does not divide by zero. At 250,000 of 1,000,000 bytes the bar
    // gets 250.
    const qint64 size = std::max<qint64>(1, file_->size());
    if (progress_)
        progress_->ShowProgress(int(std::min<qint64>(1000, file_->pos() * 1000 / size)), printer_.Page());
    next_->start(0);
}

void LogbookPrintout::Cancel()
{
    // The progress window lives on until its deferred deletion, so Cancel can still arrive after
    // the end.
    if (finished_)
        return;
    printer_.KillDoc();
    Finish(std::nullopt);
}

void LogbookPrintout::Finish(const std::optional<FileFailure>& failure)
{
    next_->stop();
    if (file_)
        file_->close();
    if (printer_.Withdrawn())
        printer_.KillDoc();
    // Set before the signal, since a receiver may delete the printout and the destructor must not
    // release everything again.
    finished_ = true;
    printer_.SetBusy(false);
    QGuiApplication::restoreOverrideCursor();
    // Deferred, because Cancel may be running inside a signal from this very window.
    if (progress_)
        progress_->deleteLater();
    emit Finished(failure);
}
