/*
 * Helps tests check printed output and get past the printer selection. PDF files are read by
 * running the poppler tools and parsing what they print; the selection is answered from a timer,
 * because the step that opens it waits for it.
 */
#include "support/PrintTesting.h"

#include "support/TestEnvironment.h"
#include "ui/logbook/frmPrinterSetup.h"

#include <QApplication>
#include <QComboBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

namespace {

// A program that cannot start, runs past 30 seconds or exits with a nonzero code ends the whole
// test run.
QString Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

QList<QStringList> PdfPages(const QString& pdfFile)
{
    QStringList pages = Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfFile, QStringLiteral("-")})
                            .split(QLatin1Char('\f'));
    // Two pages come as "a\fb\f" and split into "a", "b" and an empty piece, which is dropped
    // here.
    pages.removeLast(); // every page ends with a form feed
    QList<QStringList> out;
    for (const QString& page : pages) {
        QStringList lines = page.split(QLatin1Char('\n'));
        for (QString& line : lines)
            line = line.trimmed();
        // Lines are trimmed first so that those of spaces alone go too. A blank page stays as an
        // empty list, which keeps page numbers right.
        lines.removeAll(QString());
        out.append(lines);
    }
    return out;
}

QString PdfPageSize(const QString& pdfFile)
{
    const QRegularExpression size(QStringLiteral("^Page size:\\s+(.*)$"), QRegularExpression::MultilineOption);
    // Without a match the captured text, and so the result, is empty.
    return size.match(Run(QStringLiteral("pdfinfo"), {pdfFile})).captured(1).trimmed();
}

QStringList PrintedTexts(const PrintedPage& page)
{
    QStringList texts;
    for (const PrintedText& line : page)
        texts << line.text;
    return texts;
}

// Call this before the step that opens the selection: the zero timer fires once an event loop
// runs, which is the one the open dialog waits in.
void AnswerPrinterSetup(std::function<void(frmPrinterSetup&)> answer)
{
    QTimer::singleShot(0, qApp, [answer = std::move(answer)] {
        frmPrinterSetup* dialog = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* shown = qobject_cast<frmPrinterSetup*>(window); shown && shown->isVisible())
                dialog = shown;
        if (!dialog)
            qFatal("the printer selection is not shown");
        answer(*dialog);
    });
}

void AnswerPrinterSetup(const QString& deviceName, bool ok)
{
    AnswerPrinterSetup([deviceName, ok](frmPrinterSetup& dialog) {
        auto* list = Control<QComboBox>(&dialog, QStringLiteral("cmbPrinters"));
        // A name that is not listed gives index -1, which leaves no printer chosen.
        list->setCurrentIndex(list->findText(deviceName));
        Click(&dialog, ok ? "cmdOK" : "cmdCancel");
    });
}
