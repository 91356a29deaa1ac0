#pragma once

#include "platform/sound/WaveFile.h"
#include "platform/sound/WavePlayer.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QThread>

#include <map>
#include <memory>
#include <tuple>

struct pa_context;
struct pa_threaded_mainloop;

// Wave files through the desktop's sound server (PulseAudio, or PipeWire's
// PulseAudio service), one stream per ringing window. The files are read and
// checked on a thread of the player's own, each once for every channel that
// plays it. A lost server is asked for again by the next play, so the sound
// comes back when the server does.
class PulseWavePlayer final : public WavePlayer {
public:
    PulseWavePlayer();
    ~PulseWavePlayer() override;
    PulseWavePlayer(const PulseWavePlayer&) = delete;
    PulseWavePlayer& operator=(const PulseWavePlayer&) = delete;

    std::unique_ptr<WaveChannel> OpenChannel(SoundOutcome outcome) override;
    void Check(const QString& file, const QObject* context, SoundOutcome checked) override;

    // With the sound server's loop locked: the connection when it is ready,
    // else null and `why` says what is wrong (a new connection is under way).
    pa_context* ReadyContext(QString& why);
    pa_threaded_mainloop* Loop() const { return loop_; }
    // Runs `work` on the reading thread, one piece of work after another.
    void OnReadingThread(std::function<void()> work);
    // Runs `told` on the thread that made the player, the windows' thread.
    void OnWindowThread(std::function<void()> told);
    // On the reading thread: the file's sound as read, shared by everyone who holds it;
    // read again only when the file has changed (or appeared, or gone) since.
    std::shared_ptr<const WaveSound> SoundOf(const QString& file);

private:
    void Connect();

    using FileState = std::tuple<bool, qint64, QDateTime, QDateTime>; // exists, size, modified, changed
    struct HeldSound {
        FileState state;
        std::weak_ptr<const WaveSound> sound;
    };

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    QObject front_; // on the windows' thread: what the other threads tell arrives here
    QThread reading_;
    QObject* reader_ = nullptr; // on the reading thread
    // Reading thread only: the sounds by file, and the last one read, held for the
    // plays that follow its check.
    std::map<QString, HeldSound> sounds_;
    std::shared_ptr<const WaveSound> lastRead_;
};
