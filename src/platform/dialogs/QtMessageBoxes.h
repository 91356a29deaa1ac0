#pragma once

#include "platform/dialogs/MessageBoxes.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QMessageBox;

// Message boxes as QMessageBox; carriage returns become line breaks. Each box
// opens above every window of the program and takes the focus.
class QtMessageBoxes final : public QObject, public MessageBoxes {
    Q_OBJECT
public:
    MessageAnswer Show(const MessageBoxRequest& request) override;
    void Beep() override;
    void DismissAllForEnd() override;

signals:
    // A box is about to open: a window that would cover it gives way.
    void Opening();

private:
    QList<QPointer<QMessageBox>> open_;
    bool ending_ = false;
};
