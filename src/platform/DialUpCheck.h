#pragma once

// Whether a dial-up connection to the internet is up.
class DialUpCheck {
public:
    virtual ~DialUpCheck() = default;
    virtual bool DialUpActive() const = 0;
};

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
