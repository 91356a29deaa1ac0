#pragma once

#include <QString>

#include <functional>
#include <memory>

class QObject;

// What came of a play or a check: empty when the sound plays, else why there is
// no sound (a short phrase, for "sound unavailable: ").
using SoundOutcome = std::function<void(const QString& problem)>;

// The sound of one ringing window. Nothing here waits for a file or the sound
// server: the file is read and checked on the player's own thread.
class WaveChannel {
public:
    virtual ~WaveChannel() = default;
    // Cuts off what still plays and plays the file once from its start as soon as it
    // is read; a file read before and not changed since plays at once.
    virtual void Play(const QString& file) = 0;
    // Stops at once; the outcome of a play not yet started is not told any more.
    virtual void Stop() = 0;
};

// Wave files on the machine's sound output, one channel per ringing window. A file
// is read once for all the channels that play it, and held while any of them does.
class WavePlayer {
public:
    virtual ~WavePlayer() = default;
    // `outcome` is told after each play, on the thread that opened the channel, and
    // never once the channel is gone.
    virtual std::unique_ptr<WaveChannel> OpenChannel(SoundOutcome outcome) = 0;
    // Whether the file plays, read and checked beside the window thread; `checked` is
    // told on the thread that asked, unless `context` is gone by then.
    virtual void Check(const QString& file, const QObject* context, SoundOutcome checked) = 0;
};
