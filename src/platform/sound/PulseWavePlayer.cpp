/*
 * Plays wave files through PulseAudio, sharing the work among three threads. A channel's Play
 * numbers the request and queues it to the reading thread, which loads the file and then, with the
 * PulseAudio loop locked, starts a stream. The loop's own thread feeds that stream through
 * callbacks, and outcomes are queued back to the windows' thread, where those of superseded plays
 * are dropped. The context and the streams are touched only with the loop locked, while the cache
 * of sounds needs no lock because only the reading thread uses it.
 */
#include "platform/sound/PulseWavePlayer.h"

#include <QByteArray>
#include <QFileInfo>
#include <QPointer>

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>
#include <utility>

namespace {

// Holds the loop's lock for a scope, so that early returns release it too. It is for the other
// threads only: PulseAudio calls its callbacks with the lock already held, and they must not take
// it.
class LoopLock {
public:
    explicit LoopLock(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
    ~LoopLock() { pa_threaded_mainloop_unlock(loop_); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pa_threaded_mainloop* loop_;
};

// The samples are sent to the server unconverted, so the byte order is named outright as
// little-endian and not left to the host's. Float32 leaves the switch for the last return, which
// gives the function a value on every path.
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

// Reads the context's last error, so call it with the loop locked and before another call on the
// context can replace that error.
QString ServerError(pa_context* context) { return QString::fromUtf8(pa_strerror(pa_context_errno(context))); }

QString Refusal(pa_context* context)
{
    return QStringLiteral("the sound server refused the sound: ") + ServerError(context);
}

// What one channel shares with the work it has sent to the other threads.
struct ChannelState : std::enable_shared_from_this<ChannelState> {
    explicit ChannelState(PulseWavePlayer& p, SoundOutcome told) : player(p), outcome(std::move(told)) {}

    PulseWavePlayer& player;
    // The windows' thread only.
    SoundOutcome outcome;
    bool open = true;
    // The play asked for last: a later one, or a stop, makes the earlier ones void.
    std::atomic<quint64> play{0};
    // With the loop locked.
    pa_stream* stream = nullptr;
    // Shared ownership keeps the samples alive while the stream still needs them, even when the
    // cache has moved on to a newer reading of the file.
    std::shared_ptr<const WaveSound> sound;
    // Bytes of the samples handed to the stream so far, which is also the offset of the next
    // write.
    qsizetype written = 0;
    quint64 streaming = 0; // the play the stream is for

    // What came of `which` play, told on the windows' thread if it is still the last one.
    void Tell(quint64 which, const QString& problem)
    {
        // The lambda owns a share of the state, so the state outlives its channel until the
        // message is handled. The tests run on delivery, not on sending: if play 1 is stopped (2)
        // and started anew (3), a late result for 1 no longer matches and is dropped.
        player.OnWindowThread([state = shared_from_this(), which, problem] {
            if (state->open && state->play == which && state->outcome)
                state->outcome(problem);
        });
    }

    // With the loop locked.
    void EndStream()
    {
        if (!stream)
            return;
        // The callbacks come off before the disconnect, which itself changes the stream's state.
        // They carry a plain pointer to this object, so none may remain set on a stream that is
        // given up.
        pa_stream_set_write_callback(stream, nullptr, nullptr);
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_disconnect(stream);
        pa_stream_unref(stream);
        stream = nullptr;
        sound.reset();
    }

    // On the reading thread, with the loop locked: the stream for the sound read; the problem, or empty.
    QString StartStream(std::shared_ptr<const WaveSound> read, const QString& file, quint64 which)
    {
        // The old stream ends before the new sound is looked at, so a file that cannot be read
        // also silences what was playing.
        EndStream();
        if (!read->problem.isEmpty())
            return QFileInfo(file).fileName() + QStringLiteral(": ") + read->problem;
        QString why;
        pa_context* context = player.ReadyContext(why);
        if (!context)
            return why;
        const pa_sample_spec streamFormat{SampleFormat(read->format.encoding),
                                          static_cast<uint32_t>(read->format.sampleRate),
                                          static_cast<uint8_t>(read->format.channels)};
        stream = pa_stream_new(context, "Alarm", &streamFormat, nullptr);
        if (!stream)
            return Refusal(context);
        sound = std::move(read);
        written = 0;
        streaming = which;
        pa_stream_set_write_callback(stream, &ChannelState::Writable, this);
        pa_stream_set_state_callback(stream, &ChannelState::StateChanged, this);
        // A short buffer, so that a stop is heard at once.
        const auto target = static_cast<uint32_t>(pa_usec_to_bytes(100'000, &streamFormat));
        // The second field is the target length, and UINT32_MAX leaves the others to the server.
        // At 44100 Hz, 16-bit stereo, 100 ms is 4410 frames of 4 bytes, or 17640 bytes.
        const pa_buffer_attr buffer{UINT32_MAX, target, UINT32_MAX, UINT32_MAX, UINT32_MAX};
        // Success means only that the connection is under way; a refusal that comes later arrives
        // through StateChanged.
        if (pa_stream_connect_playback(stream, nullptr, &buffer, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0) {
            why = Refusal(context);
            EndStream();
            return why;
        }
        return {};
    }

    // On the sound server's thread, with the loop locked.
    static void Writable(pa_stream* stream, size_t bytes, void* data)
    {
        auto* state = static_cast<ChannelState*>(data);
        const QByteArray& samples = state->sound->samples;
        // Never more than is left: of 50000 bytes with 17640 asked for, the first call writes
        // 17640 and leaves 32360. A sound without samples gives 0 and goes straight on to the
        // drain.
        const qsizetype count = std::min<qsizetype>(static_cast<qsizetype>(bytes), samples.size() - state->written);
        if (count > 0) {
            pa_stream_write(stream, samples.constData() + state->written, static_cast<size_t>(count), nullptr, 0,
                            PA_SEEK_RELATIVE);
            state->written += count;
        }
        if (state->written < samples.size())
            return;
        // With nothing left to write, further requests would only start the drain again.
        pa_stream_set_write_callback(stream, nullptr, nullptr);
        // Plays out a sound shorter than the buffer, too.
        if (pa_operation* drain = pa_stream_drain(stream, nullptr, nullptr))
            pa_operation_unref(drain);
    }

    // The server turned the stream down after it was asked for: the window says so at once.
    static void StateChanged(pa_stream* stream, void* data)
    {
        auto* state = static_cast<ChannelState*>(data);
        // This can follow an empty outcome already told for the same play, so the receiver must
        // accept more than one outcome for a play.
        if (pa_stream_get_state(stream) == PA_STREAM_FAILED)
            state->Tell(state->streaming, Refusal(pa_stream_get_context(stream)));
    }
};

// One stream at a time; what it plays is written as the server asks for it.
class PulseChannel final : public WaveChannel {
public:
    PulseChannel(PulseWavePlayer& player, SoundOutcome outcome)
        : state_(std::make_shared<ChannelState>(player, std::move(outcome)))
    {
    }
    ~PulseChannel() override
    {
        // Cleared first, so that outcomes still queued for the windows' thread are not told to an
        // owner that has closed the channel.
        state_->open = false;
        Stop();
    }
    PulseChannel(const PulseChannel&) = delete;
    PulseChannel& operator=(const PulseChannel&) = delete;

    void Play(const QString& file) override
    {
        const quint64 which = ++state_->play;
        PulseWavePlayer& player = state_->player;
        player.OnReadingThread([state = state_, file, which] {
            // The file is read before the loop is locked, so a slow disk does not hold up the
            // callbacks of other streams.
            std::shared_ptr<const WaveSound> sound = state->player.SoundOf(file);
            if (state->play != which) // stopped, or played anew, meanwhile
                return;
            QString problem;
            {
                const LoopLock lock(state->player.Loop());
                problem = state->StartStream(std::move(sound), file, which);
            }
            state->Tell(which, problem);
        });
    }

    void Stop() override
    {
        ++state_->play;
        const LoopLock lock(state_->player.Loop());
        state_->EndStream();
    }

private:
    std::shared_ptr<ChannelState> state_;
};

} // namespace

// The reader has no parent, as moveToThread requires, and is moved before its thread starts. Once
// the loop runs, the context may be touched only under the lock, hence the lock around Connect.
PulseWavePlayer::PulseWavePlayer() : loop_(pa_threaded_mainloop_new()), reader_(new QObject)
{
    reading_.setObjectName(QStringLiteral("Wave files"));
    reader_->moveToThread(&reading_);
    reading_.start(QThread::LowPriority);
    pa_threaded_mainloop_start(loop_);
    const LoopLock lock(loop_);
    Connect();
}

PulseWavePlayer::~PulseWavePlayer()
{
    // The reading thread ends first, because its work locks the loop and uses the context. Only
    // then can the reader be deleted from this thread. Channels refer to the player and lock its
    // loop when they close, so they must be gone before it.
    reading_.quit();
    reading_.wait();
    delete reader_;
    {
        const LoopLock lock(loop_);
        if (context_) {
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
    }
    // Called with the lock released: stopping waits for the loop's thread, which needs the lock to
    // finish.
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
}

std::unique_ptr<WaveChannel> PulseWavePlayer::OpenChannel(SoundOutcome outcome)
{
    return std::make_unique<PulseChannel>(*this, std::move(outcome));
}

void PulseWavePlayer::Check(const QString& file, const QObject* context, SoundOutcome checked)
{
    // Tells a caller that gave no context, and is always answered, from one whose context has
    // since been destroyed, as the guard is null in both cases.
    const bool guarded = context != nullptr;
    OnReadingThread([this, file, guarded, guard = QPointer<const QObject>(context), checked = std::move(checked)] {
        const QString problem = SoundOf(file)->problem;
        OnWindowThread([guarded, guard, checked, problem] {
            if (!guarded || guard)
                checked(problem);
        });
    });
}

void PulseWavePlayer::OnReadingThread(std::function<void()> work)
{
    QMetaObject::invokeMethod(reader_, std::move(work), Qt::QueuedConnection);
}

void PulseWavePlayer::OnWindowThread(std::function<void()> told)
{
    QMetaObject::invokeMethod(&front_, std::move(told), Qt::QueuedConnection);
}

std::shared_ptr<const WaveSound> PulseWavePlayer::SoundOf(const QString& file)
{
    const QFileInfo info(file);
    // Taken before the file is read, so a change made during the reading shows as a difference
    // next time and the file is read again.
    const FileState state{info.exists(), info.size(), info.lastModified(), info.metadataChangeTime()};
    HeldSound& held = sounds_[file];
    // The cache holds sounds weakly: one lives on while a stream plays it or while it is the last
    // one read, so repeating the same alarm needs no new reading.
    std::shared_ptr<const WaveSound> sound = held.sound.lock();
    if (!sound || held.state != state) {
        sound = std::make_shared<const WaveSound>(ReadWaveFile(file));
        held = {state, sound};
    }
    lastRead_ = sound;
    return sound;
}

// Replaces any earlier context; the caller holds the loop's lock. A failure to connect is not
// handled here, since ReadyContext looks at the state before each stream and tries again.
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

// Does not wait for a connection: while one is being made, the play fails with that reason.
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
        // The reason is put together before Connect, which discards the failed context and its
        // error. This play still fails, but a later one can use the new connection.
        why = QStringLiteral("no sound server (") +
            (context_ ? ServerError(context_) : QStringLiteral("out of memory")) + QLatin1Char(')');
        Connect();
        return nullptr;
    }
}
