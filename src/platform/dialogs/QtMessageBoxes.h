#pragma once

#include "platform/dialogs/MessageBoxes.h"

#include <QList>
#include <QObject>
#include <QPointer>

class ComputerClock;
class NoticeWindow;
class QMessageBox;

// Message boxes as QMessageBox, carriage returns becoming line breaks; none is
// modal. A question opens above every window of the program, takes the focus and
// holds its owner alone (WindowHold); notices go to the one NoticeWindow.
class QtMessageBoxes final : public QObject, public MessageBoxes {
    Q_OBJECT
public:
    // The clock gives each notice its time.
    explicit QtMessageBoxes(const ComputerClock& clock);
    ~QtMessageBoxes() override;

    void Ask(const MessageBoxRequest& request, Answered answered = {}) override;
    void Tell(const MessageBoxRequest& request) override;
    void Beep() override;
    void DismissAllForEnd() override;

signals:
    // A box is about to open: a window that would cover it gives way.
    void Opening();

private:
    const ComputerClock& clock_;
    QList<QPointer<QMessageBox>> open_;
    QPointer<NoticeWindow> notices_;
    bool ending_ = false;
};
