#pragma once

#include "platform/print/Printer.h"

#include <functional>

// Test double: keeps every document it is sent, page by page as it comes, lists the printers it is given, and fails
// when told to.
class RecordingPrinter final : public Printer {
public:
    // Two printers and the file entry; the first is the default.
    RecordingPrinter();

    QList<PrinterDescription> Printers() const override { return printers; }

    QList<PrinterDescription> printers;
    QList<PrintedDocument> delivered;            // the documents sent, whole
    PrintedDocument sending;                     // the pages of the document going out so far
    int aborted = 0;                             // documents dropped after they began to go out
    std::optional<PrintFailure> checkFailure;    // the current printer cannot start a document
    std::optional<PrintFailure> deliveryFailure; // sending the document fails at its end
    std::function<void()> whileDelivering;       // runs as a document begins to go out
    bool withdraw = false;                       // the operator gives each document up as it begins to go out
    int printableHeight = 15120;                 // Letter with quarter-inch margins

protected:
    QString DefaultPrinter() const override { return printers.first().deviceName; }
    std::optional<PrintFailure> CheckCurrentPrinter() override { return checkFailure; }
    DeliveryStart BeginDelivery(const PrintedDocument& settings) override;
    std::optional<PrintFailure> DeliverPage(const PrintedPage& page) override;
    std::optional<PrintFailure> EndDelivery() override;
    void AbortDelivery() override;
    int PrintableHeight(const PrintedDocument&) const override { return printableHeight; }
};
