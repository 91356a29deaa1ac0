#include "platform/sound/PulseWavePlayer.h"

#include "platform/sound/WaveFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QFileInfo>

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <tuple>
#include <utility>

namespace {

class LoopLock {
public:
    explicit LoopLock(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
    ~LoopLock() { pa_threaded_mainloop_unlock(loop_); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pa_threaded_mainloop* loop_;
};

pa_sample_format_t SampleFormat(SampleEncoding encoding)
{
    switch (encoding) {
    case SampleEncoding::Unsigned8:
        return PA_SAMPLE_U8;
    case SampleEncoding::Signed16:
        return PA_SAMPLE_S16LE;
    case SampleEncoding::Signed24:
        return PA_SAMPLE_S24LE;
    case SampleEncoding::Signed32:
        return PA_SAMPLE_S32LE;
    case SampleEncoding::Float32:
        break;
    }
    return PA_SAMPLE_FLOAT32LE;
}

QString ServerError(pa_context* context) { return QString::fromUtf8(pa_strerror(pa_context_errno(context))); }

QString Refusal(pa_context* context)
{
    return QStringLiteral("the sound server refused the sound: ") + ServerError(context);
}

// One stream at a time; what it plays is written as the server asks for it.
class PulseChannel final : public WaveChannel {
public:
    explicit PulseChannel(PulseWavePlayer& player) : player_(player) {}
    ~PulseChannel() override { Stop(); }
    PulseChannel(const PulseChannel&) = delete;
    PulseChannel& operator=(const PulseChannel&) = delete;

    QString Play(const QString& file) override
    {
        const WaveSound& sound = SoundOf(file);
        const LoopLock lock(player_.Loop());
        // Said at the next beat: the server turns a stream down only after it was asked for.
        const QString refused = std::exchange(refused_, QString());
        EndStream();
        if (!sound.problem.isEmpty())
            return QFileInfo(file).fileName() + QStringLiteral(": ") + sound.problem;
        QString why;
        pa_context* context = player_.ReadyContext(why);
        if (!context)
            return why;
        const pa_sample_spec streamFormat{SampleFormat(sound.format.encoding),
                                          static_cast<uint32_t>(sound.format.sampleRate),
                                          static_cast<uint8_t>(sound.format.channels)};
        stream_ = pa_stream_new(context, "Alarm", &streamFormat, nullptr);
        if (!stream_)
            return Refusal(context);
        samples_ = sound.samples;
        written_ = 0;
        pa_stream_set_write_callback(stream_, &PulseChannel::Writable, this);
        pa_stream_set_state_callback(stream_, &PulseChannel::StateChanged, this);
        // A short buffer, so that a stop is heard at once.
        const auto target = static_cast<uint32_t>(pa_usec_to_bytes(100'000, &streamFormat));
        const pa_buffer_attr buffer{UINT32_MAX, target, UINT32_MAX, UINT32_MAX, UINT32_MAX};
        if (pa_stream_connect_playback(stream_, nullptr, &buffer, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0) {
            why = Refusal(context);
            EndStream();
            return why;
        }
        return refused;
    }

    void Stop() override
    {
        const LoopLock lock(player_.Loop());
        EndStream();
    }

private:
    // The beats of one ringing window play the same file: it is read again only
    // when it has changed (or appeared, or gone) since it was read.
    const WaveSound& SoundOf(const QString& file)
    {
        const QFileInfo info(file);
        const std::tuple key{file, info.exists(), info.size(), info.lastModified(), info.metadataChangeTime()};
        if (key != soundKey_) {
            sound_ = ReadWaveFile(file);
            soundKey_ = key;
        }
        return sound_;
    }

    // On the sound server's thread, with the loop locked.
    static void Writable(pa_stream* stream, size_t bytes, void* data)
    {
        auto* channel = static_cast<PulseChannel*>(data);
        const qsizetype count =
            std::min<qsizetype>(static_cast<qsizetype>(bytes), channel->samples_.size() - channel->written_);
        if (count > 0) {
            pa_stream_write(stream, channel->samples_.constData() + channel->written_, static_cast<size_t>(count),
                            nullptr, 0, PA_SEEK_RELATIVE);
            channel->written_ += count;
        }
        if (channel->written_ < channel->samples_.size())
            return;
        pa_stream_set_write_callback(stream, nullptr, nullptr);
        // Plays out a sound shorter than the buffer, too.
        if (pa_operation* drain = pa_stream_drain(stream, nullptr, nullptr))
            pa_operation_unref(drain);
    }

    static void StateChanged(pa_stream* stream, void* data)
    {
        if (pa_stream_get_state(stream) == PA_STREAM_FAILED)
            static_cast<PulseChannel*>(data)->refused_ = Refusal(pa_stream_get_context(stream));
    }

    void EndStream()
    {
        if (!stream_)
            return;
        pa_stream_set_write_callback(stream_, nullptr, nullptr);
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
        stream_ = nullptr;
        samples_.clear();
    }

    PulseWavePlayer& player_;
    pa_stream* stream_ = nullptr;
    QByteArray samples_;
    qsizetype written_ = 0;
    QString refused_; // why the server turned the last stream down
    WaveSound sound_; // the file last read, and what tells whether it changed since
    std::tuple<QString, bool, qint64, QDateTime, QDateTime> soundKey_;
};

} // namespace

PulseWavePlayer::PulseWavePlayer() : loop_(pa_threaded_mainloop_new())
{
    pa_threaded_mainloop_start(loop_);
    const LoopLock lock(loop_);
    Connect();
}

PulseWavePlayer::~PulseWavePlayer()
{
    {
        const LoopLock lock(loop_);
        if (context_) {
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
    }
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
}

std::unique_ptr<WaveChannel> PulseWavePlayer::OpenChannel() { return std::make_unique<PulseChannel>(*this); }

void PulseWavePlayer::Connect()
{
    if (context_) {
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "event");
    context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), "Veltrane", properties);
    pa_proplist_free(properties);
    // Never starts a server of its own: the desktop's is the one to be heard.
    if (context_)
        pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
}

pa_context* PulseWavePlayer::ReadyContext(QString& why)
{
    switch (context_ ? pa_context_get_state(context_) : PA_CONTEXT_FAILED) {
    case PA_CONTEXT_READY:
        return context_;
    case PA_CONTEXT_CONNECTING:
    case PA_CONTEXT_AUTHORIZING:
    case PA_CONTEXT_SETTING_NAME:
        why = QStringLiteral("connecting to the sound server");
        return nullptr;
    default: // failed, ended, or never under way
        why = QStringLiteral("no sound server (") +
            (context_ ? ServerError(context_) : QStringLiteral("out of memory")) + QLatin1Char(')');
        Connect();
        return nullptr;
    }
}
