#pragma once

#include <QString>

#include <memory>

// The sound of one ringing window. Each Play cuts off what still plays and
// plays the file once from its start; the channel's end stops it at once.
class WaveChannel {
public:
    virtual ~WaveChannel() = default;
    // Empty when the sound started, else why there is no sound (for "sound unavailable: ").
    // Never blocks.
    virtual QString Play(const QString& file) = 0;
    virtual void Stop() = 0;
};

// Wave files on the machine's sound output, one channel per ringing window.
class WavePlayer {
public:
    virtual ~WavePlayer() = default;
    virtual std::unique_ptr<WaveChannel> OpenChannel() = 0;
};
