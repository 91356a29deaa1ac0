#pragma once

// Whether a dial-up connection to the internet is up.
class DialUpCheck {
public:
    virtual ~DialUpCheck() = default;
    virtual bool DialUpActive() const = 0;
};
