#pragma once

#include "ui/Platform.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QTimer;
class frmMessage;
struct ProgramState;

// Carries out one synchronisation attempt each time it becomes the active
// window; hidden, not destroyed, between attempts.
class frmAutoSync final : public QWidget {
    Q_OBJECT
public:
    // What the attempt asks of the main window.
    struct Calls {
        std::function<void(int mode)> CheckSync;
        std::function<void(int minutes)> PostponeSync;
        std::function<void()> SetTimes;
    };

    frmAutoSync(const Platform& platform, ProgramState& state, frmMessage& message, Calls calls,
                QWidget* parent = nullptr);

    // True for the schedule and a change of the computer clock, false for the operator.
    bool AutoUpdate = false;

    // One tick of the timeout; public so that tests need not wait a minute.
    void Timer1_Timer();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Activate();
    void Time1_Done(int errorCode);
    // The request could not be sent: the message, and the attempt ends.
    void Time1_StartFailed(const QString& error);
    void ApplyAnswer(const QDateTime& t);
    void cmdCancel_Click();
    void EndAttempt();
    // No time came (timeout or a refused reply): an automatic attempt is postponed, the text shown.
    void EndFailed(QString text);

    const Platform& platform_;
    ProgramState& state_;
    frmMessage& message_;
    Calls calls_;
    QLabel* lblMessage = nullptr;
    QLabel* lblStatus = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* cmdCancel = nullptr;
    QTimer* Timer1 = nullptr;

    int ticks_ = 0;               // timeout ticks of the running attempt
    bool running_ = false;        // an attempt is waiting for its answer
    bool shownNotActive_ = false; // shown and started, not activated since
    bool answering_ = false;      // an answer is being applied (a question may be open)
};
