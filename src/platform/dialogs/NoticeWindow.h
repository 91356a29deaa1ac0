#pragma once

#include "platform/dialogs/NoticeList.h"

#include <QWidget>

class ComputerClock;
class QLabel;
class QListWidget;
class QPushButton;

// The notices of the program's own work, gathered in one window that holds
// nothing: each with its time, the same one again counted. It stays on top
// without taking the keyboard, so that typing meant for another window does not
// dismiss it unread; OK or its close box clears the list.
class NoticeWindow final : public QWidget {
    Q_OBJECT
public:
    explicit NoticeWindow(const ComputerClock& clock, QWidget* parent = nullptr);

    // Lists the notice and shows the window; true when it was not shown before.
    bool Add(const MessageBoxRequest& notice);
    const NoticeList& Listed() const { return list_; }
    // Read: the list is cleared and the window goes.
    void Acknowledge();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Redraw();

    const ComputerClock& clock_;
    NoticeList list_;
    QLabel* lblNotices = nullptr;
    QListWidget* lstNotices = nullptr;
    QPushButton* cmdOK = nullptr;
};
