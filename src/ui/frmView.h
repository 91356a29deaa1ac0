#pragma once

#include "sun/SunTable.h"

#include <QPointer>
#include <QWidget>

class QPushButton;
class QTextBrowser;
class frmSSTables;

// Shows the sunrise/sunset table file; prints the table of its dialog.
class frmView final : public QWidget {
    Q_OBJECT
public:
    explicit frmView(QWidget* parent);

    // Loads the table file again and shows it; source is the dialog whose
    // fields a print uses while it stays open.
    void ShowTable(const QString& fileName, const SunTableRequest& shown, frmSSTables* source);

    QTextBrowser* rtxtView = nullptr;
    QPushButton* cmdPrint = nullptr;

private:
    QPointer<frmSSTables> source_;
    SunTableRequest shown_;
};
