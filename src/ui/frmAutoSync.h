#pragma once

#include "program/Platform.h"

#include <QWidget>

class QLabel;
class QPushButton;
class SyncAttempt;
struct ProgramState;

// Shows one synchronisation attempt each time it becomes the active window;
// hidden, not destroyed, between attempts.
class frmAutoSync final : public QWidget {
    Q_OBJECT
public:
    frmAutoSync(const Platform& platform, ProgramState& state, QWidget* parent = nullptr);

    // True for the schedule and a change of the computer clock, false for the operator.
    bool AutoUpdate = false;

signals:
    // What the attempt asks of the schedule and the clocks (see SyncAttempt).
    void PostponeRequested(int minutes);
    void OffsetChanged();
    void Failed(const QString& message);
    // The attempt is over; the window hides after the schedule has been shown.
    void AttemptEnded();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Activate();
    void cmdCancel_Click();

    const ProgramState& state_;
    SyncAttempt* attempt_ = nullptr;
    QLabel* lblMessage = nullptr;
    QLabel* lblStatus = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* cmdCancel = nullptr;

    bool shownNotActive_ = false; // shown and started, not activated since
};
