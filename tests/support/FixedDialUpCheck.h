#pragma once

#include "platform/network/DialUpCheck.h"

// Test double: answers what the test set.
class FixedDialUpCheck final : public DialUpCheck {
public:
    bool DialUpActive() const override
    {
        ++asked;
        return active;
    }
    bool active = false;
    mutable int asked = 0;
};
