#pragma once

#include "ui/KeyedStatusBar.h"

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
    // The running minute could not be recorded: said first from now on, the reason in the tip.
    void ShowRecordFailure(const QString& reason);
    // One side of the flashing: red with the window manager's attention hint, or the normal look.
    void SetFlash(bool on);

signals:
    void PanelClick(MainPanel panel);

private:
    void AddMainPanel(MainPanel panel, const QString& key, const QString& icon, const QString& toolTip,
                      const QKeySequence& shortcut, int width);

    bool recordFailed_ = false;
};
