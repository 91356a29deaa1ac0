#pragma once

// What the properties dialog asks of the main window.
class ClockPropsHost {
public:
    virtual ~ClockPropsHost() = default;
    virtual void SetTimes() = 0;
    virtual void ShowCaption() = 0;
    virtual void ApplyUTCRule() = 0;
    virtual void ShowStatus() = 0;
    virtual void EnableAlarmSoundOptions(bool enabled) = 0; // optDefault and optNamed
    virtual void ShowSyncButton(bool visible) = 0;          // "Clock Sync"
    virtual void ApplyClockFont() = 0;                      // the six clocks and the seconds box
    virtual void RefreshSunLine() = 0;                      // today's sunrise and sunset
};
