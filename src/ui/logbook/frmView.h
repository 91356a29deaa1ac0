#pragma once

#include "sun/SunTable.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class MessageBoxes;
class Printer;
class QPushButton;
class QTextBrowser;
class QThread;

// Shows the sunrise/sunset table file; prints the table with the fields of the
// tables dialog that wrote it, as they stand while it is open.
class frmView final : public QWidget {
    Q_OBJECT
public:
    frmView(QWidget* parent, MessageBoxes& messages, Printer& printer);

    // Loads the table file again, beside the window thread, and shows it; shown is what it was
    // written for, and the dialog's fields until they change.
    void ShowTable(const QString& fileName, const SunTableRequest& shown);
    // The table is still being read.
    bool Loading() const { return !loading_.isNull(); }
    // The dialog's fields as they stand now.
    void SetDialogFields(const SunTableRequest& fields);
    // The dialog has closed: a print uses the table shown.
    void DialogClosed();

private:
    void cmdPrint_Click();
    // Prints the table after the operator has chosen the printer.
    void PrintTable(const SunTableRequest& request);

    MessageBoxes& messages_;
    Printer& printer_;
    SunTableRequest shown_;
    std::optional<SunTableRequest> dialogFields_;
    QPointer<QThread> loading_;

    QTextBrowser* rtxtView = nullptr;
    QPushButton* cmdPrint = nullptr;
};
