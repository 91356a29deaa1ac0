#pragma once

#include "platform/print/Printer.h"

#include <memory>

class Dialogs;
class QPainter;
class QPrinter;

// The printers CUPS has installed, through Qt, and a last entry that writes the printout to a
// PDF file the operator names when the document begins to go out. The system's default printer is
// current until another is chosen; without any printer, the file entry is.
class QtPrinter final : public Printer {
public:
    explicit QtPrinter(Dialogs& dialogs);
    ~QtPrinter() override;
    QtPrinter(const QtPrinter&) = delete;
    QtPrinter& operator=(const QtPrinter&) = delete;

    QList<PrinterDescription> Printers() const override;

    static QString FileEntryName() { return QStringLiteral("Print to PDF File"); }

protected:
    QString DefaultPrinter() const override;
    std::optional<PrintFailure> CheckCurrentPrinter() override;
    DeliveryStart BeginDelivery(const PrintedDocument& settings) override;
    std::optional<PrintFailure> DeliverPage(const PrintedPage& page) override;
    std::optional<PrintFailure> EndDelivery() override;
    void AbortDelivery() override;
    int PrintableHeight(const PrintedDocument& document) const override;

private:
    // Points the printer at the current printer (or a file) with the document's settings.
    void Configure(QPrinter& printer, const PrintedDocument& document, const QString& fileName) const;

    Dialogs& dialogs_;
    // The document going out: the printer (or file) and its painter, while pages come.
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    QString fileName_;
    int pagesPainted_ = 0;
};
