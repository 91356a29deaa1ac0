#pragma once

#include "platform/sound/WavePlayer.h"

#include <QString>

struct pa_context;
struct pa_threaded_mainloop;

// Wave files through the desktop's sound server (PulseAudio, or PipeWire's
// PulseAudio service), one stream per ringing window. A lost server is asked
// for again by the next play, so the sound comes back when the server does.
class PulseWavePlayer final : public WavePlayer {
public:
    PulseWavePlayer();
    ~PulseWavePlayer() override;
    PulseWavePlayer(const PulseWavePlayer&) = delete;
    PulseWavePlayer& operator=(const PulseWavePlayer&) = delete;

    std::unique_ptr<WaveChannel> OpenChannel() override;

    // With the sound server's loop locked: the connection when it is ready,
    // else null and `why` says what is wrong (a new connection is under way).
    pa_context* ReadyContext(QString& why);
    pa_threaded_mainloop* Loop() const { return loop_; }

private:
    void Connect();

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
};
