#pragma once

#include <QByteArray>
#include <QString>

// The sample layouts a wave file may hold that the sound server plays as they are.
enum class SampleEncoding { Unsigned8, Signed16, Signed24, Signed32, Float32 };

struct WaveFormat {
    SampleEncoding encoding = SampleEncoding::Signed16;
    int channels = 1;
    int sampleRate = 22050;
    int BytesPerFrame() const;
};

// A wave file larger than this is no alarm sound (a damaged or mistaken file).
constexpr qint64 MaxSoundFileBytes = 250'000'000;
// At most this much of a sound is held: longer sounds are cut there, which is
// seconds more than one 2-second beat plays before the next one starts it anew.
constexpr qint64 MaxHeldSoundBytes = 4'000'000;

// A wave file's sound from its start, cut at MaxHeldSoundBytes; or, in
// `problem`, why the file cannot be played (a short phrase for messages).
struct WaveSound {
    WaveFormat format;
    QByteArray samples; // whole frames, little-endian as in the file
    QString problem;
};

// Opens only regular files (a FIFO or a device is never waited on).
WaveSound ReadWaveFile(const QString& path);
