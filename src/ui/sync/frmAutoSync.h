#pragma once

#include "program/Platform.h"

#include <QWidget>

class QLabel;
class QPushButton;
class SyncAttempt;
struct ProgramState;

// Shows one synchronisation attempt at a time; hidden, not destroyed, between
// attempts. Showing, raising or activating the window starts nothing.
class frmAutoSync final : public QWidget {
    Q_OBJECT
public:
    frmAutoSync(const Platform& platform, ProgramState& state, QWidget* parent = nullptr);

    // True for the schedule and a change of the computer clock, false for the operator.
    bool AutoUpdate = false;

    // Shows the window and sends the attempt's one request.
    void StartAttempt();

signals:
    // What the attempt asks of the schedule and the clocks (see SyncAttempt).
    void PostponeRequested(int minutes);
    void OffsetChanged();
    void Failed(const QString& message);
    // The attempt is over; the window hides after the schedule has been shown.
    void AttemptEnded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void cmdCancel_Click();
    void SayWhatRuns();

    const ProgramState& state_;
    SyncAttempt* attempt_ = nullptr;
    QLabel* lblMessage = nullptr;
    QLabel* lblStatus = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* cmdCancel = nullptr;
};
