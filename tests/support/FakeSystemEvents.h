#pragma once

#include "platform/SystemEvents.h"

// Test double: tests raise the events themselves and read the lock.
class FakeSystemEvents final : public SystemEvents {
public:
    void KeepAwakeForAlarms(bool alarmsSet) override
    {
        if (alarmsSet != awake)
            lockChanges += 1;
        awake = alarmsSet;
    }

    bool awake = false;
    int lockChanges = 0;
};
