/*
 * Turns a wave file into samples ready to play, or into a short phrase saying why it cannot play.
 * ReadWaveFile opens the file and checks its size, ReadLayout walks the chunks through a
 * ChunkReader until it knows the format and where the sound lies, and only then are the samples
 * read, in one piece. Problems travel as text: an empty string from SampleProblem or ParseFormat,
 * or in a `problem` field, means success.
 */
#include "platform/sound/WaveFile.h"

#include "platform/files/Files.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr quint16 FormatPcm = 1;
constexpr quint16 FormatFloat = 3;
constexpr quint16 FormatExtensible = 0xFFFE;
// The part of an extensible format's sub-format GUID after its format number.
constexpr char GuidTail[] = "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71";
constexpr int MinRate = 8000;
constexpr int MaxRate = 192000;
constexpr int MaxChannels = 8;

// Exactly `count` bytes at `offset`, or false.
bool ReadExactly(QFile& file, qint64 offset, char* buffer, qint64 count)
{
    return file.seek(offset) && file.read(buffer, count) == count;
}

// The chunk headers, read a block at a time: a file of many small chunks before its
// sound is walked at the speed of reading it, not at that of a seek per chunk.
class ChunkReader {
public:
    explicit ChunkReader(QFile& file) : file_(file) {}

    // Refills the block, starting at `offset`, whenever the request is not wholly inside it. With
    // a block from 0 to 65536, an 8-byte header at 65532 would end at 65540, so a new block starts
    // at 65532. Near the end of the file the block comes out shorter, and false means the file has
    // fewer than `count` bytes there.
    bool ReadAt(qint64 offset, char* buffer, qint64 count)
    {
        if (count > BlockBytes)
            return ReadExactly(file_, offset, buffer, count);
        if (offset < blockStart_ || offset + count > blockStart_ + block_.size()) {
            block_.resize(BlockBytes);
            const qint64 got = file_.seek(offset) ? file_.read(block_.data(), BlockBytes) : -1;
            // A failed seek or read leaves an empty block, so the next call tries the file again
            // instead of using stale bytes.
            block_.resize(std::max<qint64>(got, 0));
            blockStart_ = offset;
            if (count > block_.size())
                return false;
        }
        std::memcpy(buffer, block_.constData() + (offset - blockStart_), count);
        return true;
    }

private:
    static constexpr qint64 BlockBytes = 64 * 1024;
    QFile& file_;
    QByteArray block_;
    qint64 blockStart_ = 0;
};

quint16 Le16(const char* p) { return qFromLittleEndian<quint16>(p); }
quint32 Le32(const char* p) { return qFromLittleEndian<quint32>(p); }

// Decimal units with three significant digits: 250'000'000 gives "250 MB" and 1'234'000'000 gives
// "1.23 GB".
QString SizeText(qint64 bytes)
{
    const bool giga = bytes >= 1'000'000'000;
    return QString::number(static_cast<double>(bytes) / (giga ? 1e9 : 1e6), 'g', 3) +
        (giga ? QStringLiteral(" GB") : QStringLiteral(" MB"));
}

QString Damaged() { return QStringLiteral("the wave file's format is damaged"); }

// Chooses `encoding` from the format number and sample width; an empty return accepts the pair.
// Integer samples of 8 bits are unsigned in wave files, the wider ones signed.
QString SampleProblem(quint16 tag, int bits, SampleEncoding& encoding)
{
    if (tag == FormatFloat) {
        encoding = SampleEncoding::Float32;
        return bits == 32 ? QString()
                          : QStringLiteral("%1-bit floating-point samples; only 32-bit ones play").arg(bits);
    }
    switch (bits) {
    case 8:
        encoding = SampleEncoding::Unsigned8;
        return {};
    case 16:
        encoding = SampleEncoding::Signed16;
        return {};
    case 24:
        encoding = SampleEncoding::Signed24;
        return {};
    case 32:
        encoding = SampleEncoding::Signed32;
        return {};
    default:
        return QStringLiteral("%1-bit samples; 8, 16, 24 and 32-bit ones play").arg(bits);
    }
}

// Reads the "fmt " chunk's body into `format`; the problem, or empty.
QString ParseFormat(const QByteArray& body, WaveFormat& format)
{
    // The body must hold at least 16 bytes, which ReadLayout has checked; the plain fields end
    // exactly there.
    const char* p = body.constData();
    quint16 tag = Le16(p);
    const int channels = Le16(p + 2);
    const quint32 rate = Le32(p + 4);
    const int blockAlign = Le16(p + 12);
    const int bits = Le16(p + 14);
    if (tag == FormatExtensible) {
        // The sub-format GUID fills bytes 24 to 39. Its first two bytes hold the real format
        // number and replace `tag`; the other 14 must match GuidTail, compared without the
        // literal's closing zero.
        if (body.size() < 40)
            return Damaged();
        tag = Le16(p + 24);
        if (std::memcmp(p + 26, GuidTail, sizeof GuidTail - 1) != 0)
            return QStringLiteral("an unknown kind of sound; only uncompressed wave files play");
    }
    if (tag != FormatPcm && tag != FormatFloat)
        return QStringLiteral("compressed sound (format %1); only uncompressed wave files play").arg(tag);
    if (channels < 1 || channels > MaxChannels)
        return QStringLiteral("%1 channels; 1 to %2 play").arg(channels).arg(MaxChannels);
    if (rate < MinRate || rate > MaxRate)
        return QStringLiteral("a sample rate of %1 Hz; %2 to %3 Hz play").arg(rate).arg(MinRate).arg(MaxRate);
    if (QString problem = SampleProblem(tag, bits, format.encoding); !problem.isEmpty())
        return problem;
    // Set before the last check because BytesPerFrame works from `encoding` and `channels`. 16-bit
    // stereo must state a block of 4 bytes; any other value means the header contradicts itself.
    format.channels = channels;
    format.sampleRate = static_cast<int>(rate);
    return blockAlign == format.BytesPerFrame() ? QString() : Damaged();
}

// Where the sound lies in the file. Once `problem` is empty, `dataBytes` is above zero and a whole
// number of frames.
struct Layout {
    WaveFormat format;
    qint64 dataOffset = 0;
    qint64 dataBytes = 0;
    QString problem;
};

// A fresh result with only `problem` set, so whatever was parsed before the refusal, the format
// included, is dropped.
template <typename Result>
Result Refused(const QString& problem)
{
    Result result;
    result.problem = problem;
    return result;
}

// Walks the chunks up to the sound itself; nothing beyond the file is trusted.
Layout ReadLayout(QFile& file, qint64 fileSize)
{
    Layout layout;
    ChunkReader chunks(file);
    char riff[12];
    if (!chunks.ReadAt(0, riff, sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return Refused<Layout>(QStringLiteral("not a wave file"));
    bool haveFormat = false;
    // Goes on only while a whole 8-byte chunk header fits in the file. Each round moves at least 8
    // bytes forward, so even chunks of size zero cannot hold the loop.
    for (qint64 at = sizeof riff; at + 8 <= fileSize;) {
        char chunk[8];
        if (!chunks.ReadAt(at, chunk, sizeof chunk))
            break;
        // The 32-bit size is kept in 64 bits, so adding it to an offset cannot wrap round.
        const qint64 size = Le32(chunk + 4);
        const qint64 body = at + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The upper bound also limits the allocation below, whose size comes straight from the
            // file.
            if (size < 16 || size > 1024)
                return Refused<Layout>(Damaged());
            QByteArray bytes(size, Qt::Uninitialized);
            if (!chunks.ReadAt(body, bytes.data(), size))
                return Refused<Layout>(Damaged());
            if (QString problem = ParseFormat(bytes, layout.format); !problem.isEmpty())
                return Refused<Layout>(problem);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The format has to come first, since the frame size is needed to trim the sound.
            if (!haveFormat)
                return Refused<Layout>(Damaged());
            if (body + size > fileSize)
                return Refused<Layout>(QStringLiteral("the file is cut short: %1 of its %2 bytes of sound are there")
                                           .arg(fileSize - body)
                                           .arg(size));
            layout.dataOffset = body;
            // Drops a partial frame at the end: 1003 bytes of 16-bit stereo become 1000. If
            // nothing is left, the break leads to the "holds no sound" message.
            layout.dataBytes = size - size % layout.format.BytesPerFrame();
            if (layout.dataBytes == 0)
                break;
            return layout;
        }
        // Chunks start at even offsets, so an odd size is followed by a padding byte: a 5-byte
        // body at 20 puts the next header at 26.
        at = body + size + (size & 1);
    }
    return Refused<Layout>(haveFormat ? QStringLiteral("the wave file holds no sound") : Damaged());
}

} // namespace

// 24-bit samples are packed in 3 bytes, without padding to 4. Both 32-bit encodings leave the
// switch for the last return.
int WaveFormat::BytesPerFrame() const
{
    switch (encoding) {
    case SampleEncoding::Unsigned8:
        return channels;
    case SampleEncoding::Signed16:
        return 2 * channels;
    case SampleEncoding::Signed24:
        return 3 * channels;
    case SampleEncoding::Signed32:
    case SampleEncoding::Float32:
        break;
    }
    return 4 * channels;
}

WaveSound ReadWaveFile(const QString& path)
{
    QFile file;
    if (const std::optional<FileFailure> failure = OpenForReading(file, path)) {
        if (failure->number == ENOENT)
            return Refused<WaveSound>(QStringLiteral("no such file"));
        // Tells a folder or device apart from a regular file that could not be opened, which gets
        // the system's description instead.
        if (QFileInfo::exists(path) && !QFileInfo(path).isFile())
            return Refused<WaveSound>(QStringLiteral("not a regular file"));
        return Refused<WaveSound>(QStringLiteral("cannot be opened: ") + failure->description);
    }
    const qint64 size = file.size();
    if (size > MaxSoundFileBytes)
        return Refused<WaveSound>(QStringLiteral("the file is %1; an alarm sound may be %2 at most")
                                      .arg(SizeText(size), SizeText(MaxSoundFileBytes)));
    const Layout layout = ReadLayout(file, size);
    if (!layout.problem.isEmpty())
        return {layout.format, {}, layout.problem};
    const qint64 frame = layout.format.BytesPerFrame();
    // The cap is rounded down to whole frames, so the cut never splits one: 24-bit stereo has
    // 6-byte frames and holds at most 3'999'996 bytes.
    const qint64 held = std::min(layout.dataBytes, MaxHeldSoundBytes - MaxHeldSoundBytes % frame);
    QByteArray samples(held, Qt::Uninitialized);
    // A short read fails too, for instance when the file has shrunk since its layout was read.
    if (!ReadExactly(file, layout.dataOffset, samples.data(), held))
        return Refused<WaveSound>(QStringLiteral("cannot be read: ") + file.errorString());
    return {layout.format, samples, {}};
}
