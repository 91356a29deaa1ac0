#pragma once

#include "platform/network/DialUpCheck.h"

// A point-to-point interface ("ppp0", ...) that is up counts as an active
// dial-up connection.
class NetworkDialUpCheck final : public DialUpCheck {
public:
    bool DialUpActive() const override;
};
