#pragma once

#include "platform/print/Printer.h"

#include <QString>
#include <QStringList>

#include <functional>

class frmPrinterSetup;

// The text of each page of a PDF file as `pdftotext -layout` reads it; a file that cannot
// be read ends the test run.
QList<QStringList> PdfPages(const QString& pdfFile);
// The page size line of `pdfinfo`, for example "612 x 792 pts (letter)".
QString PdfPageSize(const QString& pdfFile);

// The texts of a printed page's lines, tabs and all.
QStringList PrintedTexts(const PrintedPage& page);

// Answers the printer selection that the next step shows and waits for.
void AnswerPrinterSetup(std::function<void(frmPrinterSetup&)> answer);
// Chooses the printer of this device name (none when empty) and leaves with OK or Cancel.
void AnswerPrinterSetup(const QString& deviceName, bool ok);
