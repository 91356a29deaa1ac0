#pragma once

#include "ui/widgets/KeyedStatusBar.h"

#include <QStringList>

class QToolButton;

// The main window's icon panels.
enum class MainPanel { Calc, Alarm, Props, Log, Exit };

// The main window's status bar: Calc, Alarm, Props and Log, the status text,
// and Exit. It turns red while the main window flashes.
class MainStatusBar final : public KeyedStatusBar {
    Q_OBJECT
public:
    static constexpr int HeightTwips = 405;

    explicit MainStatusBar(QWidget* parent);

    // Missed alarms not answered yet come first, so that they are seen.
    void ShowStatus(int alarmCount, int setAlarmCount, bool loggingOn, bool internetClock, int missedCount);
    // A record kept across runs (the running minute, the alarms waiting for an
    // answer) could not be written: status said first from now on, tip in the panel's tip.
    void ShowRecordFailure(const QString& status, const QString& tip);
    // Logbook entries wait for their file: said first, with the tip, and the status
    // panel red; none when status is empty.
    void ShowLogbookWaiting(const QString& status, const QString& tip);
    // An overdue alarm's gateway failed: said first, with the detail in the tip, and
    // the status panel red, until ClearGatewayFailure.
    void ShowGatewayFailure(const QString& status, const QString& detail);
    void ClearGatewayFailure();
    // One side of the flashing: red, or the normal look.
    void SetFlash(bool on);
    // The count of alarms ringing unanswered, hidden when none rings; nextKey
    // and a click bring the next of them to the keyboard.
    void ShowRinging(int count, const QKeySequence& nextKey);

signals:
    void PanelClick(MainPanel panel);
    void RingingClick();

private:
    void AddMainPanel(MainPanel panel, const QString& key, const QString& icon, const QString& toolTip,
                      const QKeySequence& shortcut, int width);

    void ShowNotes();

    QToolButton* ringing_ = nullptr;
    QStringList recordFailures_;
    QStringList recordTips_;
    QString logbookWaiting_; // the status bar's words while entries wait; empty while none does
    QString logbookTip_;
    QString gatewayFailure_; // what the status says first; empty while none stands
    QString gatewayTip_;
};
