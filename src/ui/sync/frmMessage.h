#pragma once

#include <QWidget>

class MessageBoxes;
class QLabel;

// The small window that reports a synchronisation that could not be achieved.
// One window: showing it again while it is open replaces its text.
class frmMessage final : public QWidget {
    Q_OBJECT
public:
    explicit frmMessage(MessageBoxes& messages, QWidget* parent = nullptr);

    // Lines joined with carriage returns; shown without blocking.
    void ShowMessage(const QString& text);

protected:
    bool event(QEvent* event) override;

private:
    MessageBoxes& messages_;
    QLabel* Label1 = nullptr;
    QLabel* lblMessage = nullptr;
};
