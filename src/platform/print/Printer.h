#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>

// One installed printer as the system lists it.
struct PrinterDescription {
    QString deviceName;
    QString driverName;
    QString port;

    bool operator==(const PrinterDescription&) const = default;
};

// A failed printer operation, as the operator's messages show it: a number and its description.
struct PrintFailure {
    int number = 0;
    QString description;
};

// The page settings a printout chooses. Value 1 of each is portrait, Letter paper, one copy and
// monochrome; Orientation 2 is landscape, ColorMode 2 colour, and Copies counts the copies.
enum class PageSetting { Orientation, PaperSize, Copies, ColorMode };

// A printed line, as given (tabs included), at its position in twips from the top left of the
// printable area.
struct PrintedText {
    int x = 0;
    int y = 0;
    QString fontName;
    double points = 0;
    bool bold = false;
    QString text;

    bool operator==(const PrintedText&) const = default;
};

using PrintedPage = QList<PrintedText>;

struct PrintedDocument {
    QList<PrintedPage> pages;
    std::array<std::optional<int>, 4> settings; // by PageSetting; unset ones keep the printer's own

    std::optional<int> Setting(PageSetting setting) const { return settings[static_cast<int>(setting)]; }
};

// What a printer says when a document is about to go to it.
struct DeliveryStart {
    std::optional<PrintFailure> failure;
    bool withdrawn = false; // the operator gave the document up (named no file): nothing is printed
};

// The printer the printouts go to, worked like a printer object: a print position that every line
// moves down, a font, and a document that the first line opens and EndDoc sends. A page goes to
// the printer once it is complete (the last at EndDoc), so a document holds one page however long
// it is. Nothing reaches the printer before a page holding text is complete, and a document of
// empty lines only is dropped at EndDoc, so the check "print an empty line, end the document"
// tests the printer without using paper.
class Printer {
public:
    virtual ~Printer() = default;

    // The installed printers in the order the system lists them; the last entry prints to a file.
    virtual QList<PrinterDescription> Printers() const = 0;

    // The printer chosen last; until one is chosen, the system's default.
    QString CurrentPrinter() const { return current_.isEmpty() ? DefaultPrinter() : current_; }
    // Makes the listed printer of this device name the current one; false (and the current
    // printer kept) when there is none.
    bool SetCurrentPrinter(const QString& deviceName);

    // Drops an unfinished document, and what of it the printer has begun.
    void KillDoc();
    void SetPageSetting(PageSetting setting, int value);
    void SetFontName(const QString& name) { fontName_ = name; }
    void SetFontSize(double points) { points_ = points; }
    void SetFontBold(bool bold) { bold_ = bold; }
    void SetCurrentX(int twips) { x_ = twips; }
    void SetCurrentY(int twips) { y_ = twips; }
    // Prints one line at the print position, tabs going on to the next half-inch stop, and moves
    // the position to the left edge of the next line. Opens a document when none is open; a line
    // that does not fit below the last one goes on a new page.
    bool PrintLine(const QString& text);
    // The number of the page being printed (1 when no document is open).
    int Page() const { return open_ ? pagesSent_ + int(document_.pages.size()) : 1; }
    bool NewPage();
    // Sends the document to the printer.
    bool EndDoc();
    // What made the last failed operation fail.
    PrintFailure LastFailure() const { return failure_; }
    // The operator gave the open document up when it was about to go out: the rest of it is
    // dropped, and EndDoc sends nothing.
    bool Withdrawn() const { return withdrawn_; }

    // A printout that goes on in steps beside the window thread keeps the printer busy, so that
    // no other printout starts in the middle of its document.
    bool Busy() const { return busy_; }
    void SetBusy(bool busy) { busy_ = busy; }

    static constexpr int TabStopTwips = 720;

protected:
    virtual QString DefaultPrinter() const = 0;
    // Whether the current printer can take a document now.
    virtual std::optional<PrintFailure> CheckCurrentPrinter() = 0;
    // The document begins to go out, with its settings (its pages follow one by one).
    virtual DeliveryStart BeginDelivery(const PrintedDocument& settings) = 0;
    virtual std::optional<PrintFailure> DeliverPage(const PrintedPage& page) = 0;
    // The last page has gone: the document is sent.
    virtual std::optional<PrintFailure> EndDelivery() = 0;
    // What was begun is dropped.
    virtual void AbortDelivery() = 0;
    // The height of the current printer's printable area with the document's settings, in twips.
    virtual int PrintableHeight(const PrintedDocument& document) const = 0;

private:
    bool OpenDocument();
    // Sends the pages held before the last one, or all of them at the end of the document.
    bool SendPages(bool all);
    bool Fail(const PrintFailure& failure);

    QString current_;
    QString fontName_ = QStringLiteral("Arial");
    double points_ = 10;
    bool bold_ = false;
    int x_ = 0;
    int y_ = 0;
    bool open_ = false;
    bool delivering_ = false;
    bool withdrawn_ = false;
    bool busy_ = false;
    PrintedDocument document_; // the settings, and the pages not sent yet: the current one last
    int pagesSent_ = 0;
    int pageHeight_ = 0;
    std::array<std::optional<int>, 4> settings_;
    PrintFailure failure_;
};

// The height of a printed line in its font, in twips.
int LineHeightTwips(const QString& fontName, double points, bool bold);

// The pieces between the tabs of a line and where each begins, in twips; empty pieces left out.
struct TextPiece {
    int x = 0;
    QString text;
};
QList<TextPiece> TabbedPieces(const PrintedText& line);
