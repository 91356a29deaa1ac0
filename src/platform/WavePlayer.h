#pragma once

#include <QString>

// Plays a wave file once from its start; a file that cannot be played plays
// nothing. Never blocks.
class WavePlayer {
public:
    virtual ~WavePlayer() = default;
    virtual void Play(const QString& file) = 0;
};
