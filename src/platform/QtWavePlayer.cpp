#include "platform/QtWavePlayer.h"

#include <QAudioDevice>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

QtWavePlayer::QtWavePlayer() = default;

QtWavePlayer::~QtWavePlayer() { qDeleteAll(effects_); }

void QtWavePlayer::Play(const QString& file)
{
    if (QMediaDevices::audioOutputs().isEmpty() || !QFileInfo(file).isFile())
        return;
    const QString path = QFileInfo(file).absoluteFilePath();
    QSoundEffect*& effect = effects_[path];
    if (!effect) {
        effect = new QSoundEffect;
        effect->setSource(QUrl::fromLocalFile(path));
    }
    effect->stop();
    effect->play(); // a file still loading plays once it is loaded; a bad file stays silent
}
