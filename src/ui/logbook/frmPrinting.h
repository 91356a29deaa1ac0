#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

// How far a printout has come, while the program goes on; Cancel, Escape or the close box
// gives it up.
class frmPrinting final : public QWidget {
    Q_OBJECT
public:
    // what: the heading, "Printing the logbook of ..."
    frmPrinting(const QString& what, QWidget* parent);

    // Thousandths of the printout done, and the page being printed.
    void ShowProgress(int permille, int page);

signals:
    void CancelRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* lblPrinting = nullptr;
    QProgressBar* prgPrint = nullptr;
    QLabel* lblPage = nullptr;
    QPushButton* cmdCancel = nullptr;
};
