#pragma once

#include <QByteArray>
#include <QString>

// The layout of a wave file that a test writes.
struct WaveLayout {
    int tag = 1; // 1 PCM, 3 floating point, or a compressed kind
    int channels = 1;
    int sampleRate = 22050;
    int bits = 16;
    bool extensible = false; // the format number inside an extensible format chunk
};

// A whole wave file: the RIFF header, its format and `frames` frames of a loud
// square wave (whatever the sample layout, never silence).
QByteArray WaveBytes(const WaveLayout& layout, qint64 frames);
// Only the sound's bytes of WaveBytes.
QByteArray WaveSamples(const WaveLayout& layout, qint64 frames);

// Writes the bytes to the file, the folders it lacks made first; the test ends when it cannot.
void WriteTestFile(const QString& path, const QByteArray& bytes);
// The whole file; empty when it cannot be read.
QByteArray ReadTestFile(const QString& path);
