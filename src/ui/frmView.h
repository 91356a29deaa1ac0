#pragma once

#include "sun/SunTable.h"

#include <QPointer>
#include <QWidget>

class MessageBoxes;
class Printer;
class QPushButton;
class QTextBrowser;
class frmSSTables;

// Shows the sunrise/sunset table file; prints the table of its dialog.
class frmView final : public QWidget {
    Q_OBJECT
public:
    frmView(QWidget* parent, MessageBoxes& messages, Printer& printer);

    // Loads the table file again and shows it; source is the dialog whose
    // fields a print uses while it stays open.
    void ShowTable(const QString& fileName, const SunTableRequest& shown, frmSSTables* source);

private:
    void cmdPrint_Click();
    // Prints the table after the operator has chosen the printer.
    void PrintTable(const SunTableRequest& request);

    MessageBoxes& messages_;
    Printer& printer_;
    QPointer<frmSSTables> source_;
    SunTableRequest shown_;

    QTextBrowser* rtxtView = nullptr;
    QPushButton* cmdPrint = nullptr;
};
