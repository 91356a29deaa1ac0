#pragma once

#include "platform/WavePlayer.h"

#include <QStringList>

// Test double: records the files it is asked to play.
class RecordingWavePlayer final : public WavePlayer {
public:
    void Play(const QString& file) override { played << file; }
    QStringList played;
};
