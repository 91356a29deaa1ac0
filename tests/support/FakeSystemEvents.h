#pragma once

#include "platform/system/SystemEvents.h"

// Test double: tests raise the events themselves and read the lock.
class FakeSystemEvents final : public SystemEvents {
public:
    void KeepAwakeForAlarms(bool alarmsSet) override
    {
        if (alarmsSet != awake)
            lockChanges += 1;
        awake = alarmsSet;
    }

    void HoldShutdownForSaving(bool unsaved) override { shutdownHeld = unsaved; }

    bool awake = false;
    bool shutdownHeld = false;
    int lockChanges = 0;
};
