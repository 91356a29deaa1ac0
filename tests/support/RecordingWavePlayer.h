#pragma once

#include "platform/sound/WaveFile.h"
#include "platform/sound/WavePlayer.h"

#include <QHash>
#include <QStringList>

// Test double: records the files each channel is asked to play and its stops,
// and tells the outcome of each play and check before it returns. A file named
// in `problems` does not play, for that reason (the sound server's, say); a file
// checked is read as the player would read it.
class RecordingWavePlayer final : public WavePlayer {
public:
    std::unique_ptr<WaveChannel> OpenChannel(SoundOutcome outcome) override
    {
        ++opened;
        return std::make_unique<Channel>(*this, std::move(outcome));
    }
    void Check(const QString& file, const QObject*, SoundOutcome checked) override
    {
        checkedFiles << file;
        checked(ReadWaveFile(file).problem);
    }

    QStringList played;       // every channel's files, in order
    QStringList checkedFiles; // every file checked, in order
    int opened = 0;           // channels opened
    int playing = 0;          // channels between a Play and their stop or end
    QHash<QString, QString> problems;

private:
    class Channel final : public WaveChannel {
    public:
        Channel(RecordingWavePlayer& player, SoundOutcome outcome) : player_(player), outcome_(std::move(outcome)) {}
        ~Channel() override { Stop(); }
        void Play(const QString& file) override
        {
            player_.played << file;
            Stop();
            const QString problem = player_.problems.value(file);
            if (problem.isEmpty()) {
                ++player_.playing;
                active_ = true;
            }
            outcome_(problem);
        }
        void Stop() override
        {
            if (active_)
                --player_.playing;
            active_ = false;
        }

    private:
        RecordingWavePlayer& player_;
        SoundOutcome outcome_;
        bool active_ = false;
    };
};
