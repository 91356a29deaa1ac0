#include "support/RecordingPrinter.h"

RecordingPrinter::RecordingPrinter()
    : printers{
          {QStringLiteral("Front Desk"), QStringLiteral("Generic PostScript Printer"), QStringLiteral("Dispatch room")},
          {QStringLiteral("Shift Office"), QStringLiteral("Generic PCL Laser"), QStringLiteral("Second floor")},
          {QStringLiteral("Print to PDF File"), QStringLiteral("PDF"), QStringLiteral("File")}}
{
}

std::optional<PrintFailure> RecordingPrinter::Deliver(const PrintedDocument& document)
{
    if (whileDelivering)
        whileDelivering();
    if (deliveryFailure)
        return deliveryFailure;
    delivered.append(document);
    return std::nullopt;
}
