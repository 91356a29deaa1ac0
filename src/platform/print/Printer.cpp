/*
 * Turns printed lines into pages measured in twips and hands finished pages to the delivery
 * methods that a derived class supplies. PrintLine and NewPage open the document through
 * OpenDocument and gather its pages; SendPages begins the delivery once a complete page holds
 * text, and EndDoc sends the rest and closes. The flags open_, delivering_ and withdrawn_ say how
 * far the document has come, and KillDoc clears them when a delivery ends or fails.
 */
#include "platform/print/Printer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace {

// Measured at 1440 dots per inch, one dot is one twip.
QFontMetricsF TwipMetrics(const QString& fontName, double points, bool bold)
{
    static constexpr int DotsPerMetre = 56693; // 1440 per inch
    QImage device(1, 1, QImage::Format_Mono);
    device.setDotsPerMeterX(DotsPerMetre);
    device.setDotsPerMeterY(DotsPerMetre);
    QFont font(fontName);
    font.setPointSizeF(points);
    font.setBold(bold);
    return QFontMetricsF(font, &device);
}

} // namespace

int LineHeightTwips(const QString& fontName, double points, bool bold)
{
    return int(std::ceil(TwipMetrics(fontName, points, bold).lineSpacing()));
}

QList<TextPiece> TabbedPieces(const PrintedText& line)
{
    const QFontMetricsF metrics = TwipMetrics(line.fontName, line.points, line.bold);
    QList<TextPiece> pieces;
    double x = line.x;
    // The split keeps empty pieces, so each tab moves x: in "a\t\tb" the second tab goes one stop
    // further although nothing stands between them. From x = 700 a tab leads to 720, from exactly
    // 720 to 1440.
    const QStringList texts = line.text.split(QLatin1Char('\t'));
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // The next whole tab stop.
        if (i > 0)
            x = (int(x) / Printer::TabStopTwips + 1) * Printer::TabStopTwips; // NOLINT(bugprone-integer-division)
        if (texts[i].isEmpty())
            continue;
        pieces.append({int(x), texts[i]});
        x += metrics.horizontalAdvance(texts[i]);
    }
    return pieces;
}

bool Printer::SetCurrentPrinter(const QString& deviceName)
{
    const QList<PrinterDescription> printers = Printers();
    if (std::none_of(printers.begin(), printers.end(), [&](const auto& p) { return p.deviceName == deviceName; }))
        return false;
    current_ = deviceName;
    return true;
}

void Printer::KillDoc()
{
    // Only a delivery that has begun is aborted. EndDoc therefore clears delivering_ before it
    // calls here, or a document already sent would be aborted.
    if (delivering_)
        AbortDelivery();
    open_ = delivering_ = withdrawn_ = false;
    document_ = {};
    pagesSent_ = 0;
    x_ = y_ = 0;
}

void Printer::SetPageSetting(PageSetting setting, int value)
{
    settings_[static_cast<int>(setting)] = value;
    document_.settings = settings_;
}

bool Printer::PrintLine(const QString& text)
{
    if (!open_ && !OpenDocument())
        return false;
    const int height = LineHeightTwips(fontName_, points_, bold_);
    // At the top of a page y_ is 0, and a line goes there even when it is taller than the page.
    // Further down it may end exactly at pageHeight_: with 15000 and a height of 230, y_ = 14770
    // still fits.
    if (y_ > 0 && y_ + height > pageHeight_ && !NewPage())
        return false;
    if (!withdrawn_)
        document_.pages.last().append({x_, y_, fontName_, points_, bold_, text});
    x_ = 0;
    y_ += height;
    return true;
}

bool Printer::NewPage()
{
    if (!open_ && !OpenDocument())
        return false;
    // The new page is added first, because SendPages(false) holds back the last page and so sends
    // the one just finished.
    document_.pages.append(PrintedPage{});
    x_ = y_ = 0;
    return SendPages(false);
}

bool Printer::EndDoc()
{
    if (!open_)
        return true;
    const bool sent = SendPages(true);
    if (sent && delivering_) {
        if (const std::optional<PrintFailure> failure = EndDelivery()) {
            delivering_ = false; // the printer has done what it could with it
            KillDoc();
            return Fail(*failure);
        }
        delivering_ = false;
    }
    // This also resets withdrawn_, so a caller that wants to know must ask Withdrawn() before
    // EndDoc.
    KillDoc();
    return sent;
}

namespace {

bool AnyText(const QList<PrintedPage>& pages, qsizetype count)
{
    return std::any_of(pages.begin(), pages.begin() + count, [](const PrintedPage& page) {
        return std::any_of(page.begin(), page.end(), [](const PrintedText& line) { return !line.text.isEmpty(); });
    });
}

} // namespace

bool Printer::SendPages(bool all)
{
    const qsizetype complete = all ? document_.pages.size() : document_.pages.size() - 1;
    const auto drop = [&] {
        // pagesSent_ grows by what the list loses, so Page() gives the same number before and
        // after.
        pagesSent_ += int(complete);
        document_.pages.remove(0, complete);
    };
    if (withdrawn_) {
        drop();
        return true;
    }
    if (!delivering_) {
        if (!AnyText(document_.pages, complete))
            return true; // empty pages wait: a document of them only goes nowhere
        PrintedDocument settings;
        settings.settings = document_.settings;
        const DeliveryStart start = BeginDelivery(settings);
        if (start.failure) {
            // delivering_ is still false here, so AbortDelivery is not called: BeginDelivery has
            // to clean up after its own failure.
            KillDoc();
            return Fail(*start.failure);
        }
        if (start.withdrawn) {
            withdrawn_ = true;
            drop();
            return true;
        }
        delivering_ = true;
    }
    for (qsizetype p = 0; p < complete; ++p) {
        if (const std::optional<PrintFailure> failure = DeliverPage(document_.pages[p])) {
            KillDoc();
            return Fail(*failure);
        }
    }
    drop();
    return true;
}

bool Printer::OpenDocument()
{
    if (const std::optional<PrintFailure> failure = CheckCurrentPrinter())
        return Fail(*failure);
    // x_ and y_ are left alone, so a position set before the first line holds.
    document_ = {};
    document_.pages.append(PrintedPage{});
    document_.settings = settings_;
    pagesSent_ = 0;
    pageHeight_ = PrintableHeight(document_);
    open_ = true;
    return true;
}

bool Printer::Fail(const PrintFailure& failure)
{
    failure_ = failure;
    return false;
}
