#pragma once

#include "platform/WavePlayer.h"

#include <QHash>

#include <memory>

class QSoundEffect;

// Wave files through Qt Multimedia on the machine's audio output. One effect
// per file, so that the sounds of two alarms can overlap. Without an audio
// output nothing is played.
class QtWavePlayer final : public WavePlayer {
public:
    QtWavePlayer();
    ~QtWavePlayer() override;
    void Play(const QString& file) override;

private:
    QHash<QString, QSoundEffect*> effects_;
};
