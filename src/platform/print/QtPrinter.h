#pragma once

#include "platform/print/Printer.h"

class Dialogs;
class QPrinter;

// The printers CUPS has installed, through Qt, and a last entry that writes the printout to a
// PDF file the operator names when the document is sent. The system's default printer is
// current until another is chosen; without any printer, the file entry is.
class QtPrinter final : public Printer {
public:
    explicit QtPrinter(Dialogs& dialogs);

    QList<PrinterDescription> Printers() const override;

    static QString FileEntryName() { return QStringLiteral("Print to PDF File"); }

protected:
    QString DefaultPrinter() const override;
    std::optional<PrintFailure> CheckCurrentPrinter() override;
    std::optional<PrintFailure> Deliver(const PrintedDocument& document) override;
    int PrintableHeight(const PrintedDocument& document) const override;

private:
    // Points the printer at the current printer (or a file) with the document's settings.
    void Configure(QPrinter& printer, const PrintedDocument& document, const QString& fileName) const;

    Dialogs& dialogs_;
};
