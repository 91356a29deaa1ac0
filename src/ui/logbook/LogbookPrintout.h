#pragma once

#include "logbook/LogbookReader.h"
#include "platform/files/Files.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class Printer;
class QTimer;
class QWidget;
class frmPrinting;

// One day's logbook on its way to the printer beside the window thread: its entries are read
// and laid out a slice of at most SliceMs at a time, the clock, the ringing windows and the
// operator having their turn between slices, and each page goes out as it is complete, so the
// printout holds a page however long the day. frmPrinting shows how far it has come and gives
// it up on Cancel. The printer stays busy until it is over.
class LogbookPrintout final : public QObject {
    Q_OBJECT
public:
    static constexpr int SliceMs = 20;

    // file: the day's file open for reading, a descriptor of the printout's own; none when it
    // could not be opened. window: the window the progress is shown beside.
    LogbookPrintout(Printer& printer, std::unique_ptr<QFile> file, QDate date, QWidget& window);
    ~LogbookPrintout() override;

    // Readies the printer, prints the first header and goes on slice by slice; Finished says when
    // it is over (at once when the printer or the file fails first).
    void Start();
    // The progress comes forward, as when Print is pressed again meanwhile.
    void ShowProgress();
    // Given up: what has gone to the printer is dropped.
    void Cancel();

signals:
    // Sent, given up or failed (the failure, if any); the printout may be deleted then.
    void Finished(const std::optional<FileFailure>& failure);

private:
    void Slice();
    void Finish(const std::optional<FileFailure>& failure);
    // What a failed printer operation leaves for the message.
    FileFailure PrinterFailure() const;

    Printer& printer_;
    std::unique_ptr<QFile> file_;
    QDate date_;
    QWidget& window_;
    std::optional<LogEntryReader> reader_;
    int pageCounter_ = 0;
    QTimer* next_ = nullptr;
    QPointer<frmPrinting> progress_;
    bool finished_ = false;
};

// The title block at the top of the page being printed; false when the printer fails.
bool PrintLogPageHeader(Printer& printer, QDate date);
