#pragma once

#include <QString>

// What a ringing window asks of the main window when it is answered.
class AlarmWindowHost {
public:
    virtual ~AlarmWindowHost() = default;
    virtual void CalcExpire(const QString& etime, int ptr) = 0;
    virtual void DeleteAlarm(int n) = 0;
    virtual void RefreshAlarmList() = 0;
    virtual void ArrangeAlarmWindows() = 0;
    virtual void RefreshShownLogbook() = 0; // the logbook panel's day
    virtual void FlashWindow() = 0;         // one visible alternation of the main window
};
