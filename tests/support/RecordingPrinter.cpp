/*
 * Collects a document as it is delivered: the beginning stores its settings, each page is
 * appended, and the end moves the whole to the delivered list unless a failure is set.
 */
#include "support/RecordingPrinter.h"

#include <utility>

RecordingPrinter::RecordingPrinter()
    : printers{
          {QStringLiteral("Front Desk"), QStringLiteral("Generic PostScript Printer"), QStringLiteral("Dispatch room")},
          {QStringLiteral("Shift Office"), QStringLiteral("Generic PCL Laser"), QStringLiteral("Second floor")},
          {QStringLiteral("Print to PDF File"), QStringLiteral("PDF"), QStringLiteral("File")}}
{
}

DeliveryStart RecordingPrinter::BeginDelivery(const PrintedDocument& settings)
{
    // Runs before the withdrawal is looked at, so the hook itself can set it.
    if (whileDelivering)
        whileDelivering();
    if (withdraw)
        return {std::nullopt, true};
    sending = settings;
    return {};
}

std::optional<PrintFailure> RecordingPrinter::DeliverPage(const PrintedPage& page)
{
    sending.pages.append(page);
    return std::nullopt;
}

std::optional<PrintFailure> RecordingPrinter::EndDelivery()
{
    // Emptied on failure too, so no pages of a failed document are left behind.
    const PrintedDocument sent = std::exchange(sending, {});
    if (deliveryFailure)
        return deliveryFailure;
    delivered.append(sent);
    return std::nullopt;
}

void RecordingPrinter::AbortDelivery()
{
    sending = {};
    ++aborted;
}
