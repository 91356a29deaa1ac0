#pragma once

#include "platform/sound/WavePlayer.h"

#include <QHash>
#include <QStringList>

// Test double: records the files each channel is asked to play and its stops.
// A file named in `problems` does not play, for that reason.
class RecordingWavePlayer final : public WavePlayer {
public:
    std::unique_ptr<WaveChannel> OpenChannel() override
    {
        ++opened;
        return std::make_unique<Channel>(*this);
    }

    QStringList played; // every channel's files, in order
    int opened = 0;     // channels opened
    int playing = 0;    // channels between a Play and their stop or end
    QHash<QString, QString> problems;

private:
    class Channel final : public WaveChannel {
    public:
        explicit Channel(RecordingWavePlayer& player) : player_(player) {}
        ~Channel() override { Stop(); }
        QString Play(const QString& file) override
        {
            player_.played << file;
            Stop();
            const QString problem = player_.problems.value(file);
            if (problem.isEmpty()) {
                ++player_.playing;
                active_ = true;
            }
            return problem;
        }
        void Stop() override
        {
            if (active_)
                --player_.playing;
            active_ = false;
        }

    private:
        RecordingWavePlayer& player_;
        bool active_ = false;
    };
};
