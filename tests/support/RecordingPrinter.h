#pragma once

#include "platform/print/Printer.h"

#include <functional>

// Test double: keeps every document it is sent, lists the printers it is given, and fails
// when told to.
class RecordingPrinter final : public Printer {
public:
    // Two printers and the file entry; the first is the default.
    RecordingPrinter();

    QList<PrinterDescription> Printers() const override { return printers; }

    QList<PrinterDescription> printers;
    QList<PrintedDocument> delivered;
    std::optional<PrintFailure> checkFailure;    // the current printer cannot start a document
    std::optional<PrintFailure> deliveryFailure; // sending the document fails
    std::function<void()> whileDelivering;       // runs as a document is sent
    int printableHeight = 15120;                 // Letter with quarter-inch margins

protected:
    QString DefaultPrinter() const override { return printers.first().deviceName; }
    std::optional<PrintFailure> CheckCurrentPrinter() override { return checkFailure; }
    std::optional<PrintFailure> Deliver(const PrintedDocument& document) override;
    int PrintableHeight(const PrintedDocument&) const override { return printableHeight; }
};
