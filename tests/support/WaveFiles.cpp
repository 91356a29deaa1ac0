/*
 * Builds wave files in memory, byte by byte, so that tests need no sound files of their own.
 * WaveBytes makes the samples first, because the sizes in the headers depend on them, then the
 * format chunk, then joins both behind the RIFF header. Numbers go in low byte first, as the
 * format demands.
 */
#include "support/WaveFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cstring>

namespace {

void Put16(QByteArray& out, int v)
{
    char bytes[2];
    qToLittleEndian<quint16>(static_cast<quint16>(v), bytes);
    out.append(bytes, 2);
}

void Put32(QByteArray& out, qint64 v)
{
    char bytes[4];
    qToLittleEndian<quint32>(static_cast<quint32>(v), bytes);
    out.append(bytes, 4);
}

// One sample at half of full scale, up or down, in its layout.
void PutSample(QByteArray& out, const WaveLayout& layout, bool up)
{
    if (layout.tag == 3) {
        const float value = up ? 0.5f : -0.5f;
        char bytes[4];
        std::memcpy(bytes, &value, 4);
        out.append(bytes, 4);
        return;
    }
    // Samples of 8 bits are unsigned around 128, so half of full scale is 128 plus or minus 64.
    if (layout.bits == 8) {
        out.append(static_cast<char>(up ? 192 : 64));
        return;
    }
    const int bytes = layout.bits / 8;
    // For 16 bits this is 1 << 14 = 16384, half of 32768; downwards it is written as the bytes 00
    // C0.
    const qint64 half = qint64(1) << (layout.bits - 2);
    const qint64 value = up ? half : -half;
    for (int i = 0; i < bytes; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

QByteArray WaveSamples(const WaveLayout& layout, qint64 frames)
{
    QByteArray samples;
    for (qint64 frame = 0; frame < frames; ++frame) {
        // Twenty frames up, then twenty down: a period of 40 frames, about 551 Hz at 22050 frames
        // a second.
        const bool up = (frame / 20) % 2 == 0;
        for (int c = 0; c < layout.channels; ++c)
            PutSample(samples, layout, up);
    }
    return samples;
}

QByteArray WaveBytes(const WaveLayout& layout, qint64 frames)
{
    const QByteArray samples = WaveSamples(layout, frames);
    const int blockAlign = layout.channels * layout.bits / 8;
    QByteArray format;
    Put16(format, layout.extensible ? 0xFFFE : layout.tag);
    Put16(format, layout.channels);
    Put32(format, layout.sampleRate);
    Put32(format, qint64(layout.sampleRate) * blockAlign);
    Put16(format, blockAlign);
    Put16(format, layout.bits);
    if (layout.extensible) {
        Put16(format, 22);
        Put16(format, layout.bits);                  // valid bits
        Put32(format, layout.channels == 2 ? 3 : 4); // front left and right, or front centre
        Put16(format, layout.tag);
        // The length is given because the text holds zero bytes, which would otherwise end it
        // early.
        format.append("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    }
    QByteArray out("RIFF");
    // The RIFF size leaves out its own first 8 bytes. With the default layout and 2205 frames it
    // is 4 + 8 + 16 + 8 + 4410 = 4446, in a file of 4454 bytes.
    Put32(out, 4 + 8 + format.size() + 8 + samples.size());
    out.append("WAVEfmt ");
    Put32(out, format.size());
    out.append(format);
    out.append("data");
    Put32(out, samples.size());
    out.append(samples);
    return out;
}

void WriteTestFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A partial write counts as a failure too, so no test goes on with a cut-off file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray ReadTestFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
