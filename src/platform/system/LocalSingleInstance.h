#pragma once

#include "platform/system/SingleInstance.h"

#include <QString>

#include <optional>

class QLocalServer;
class QTimer;

// The copies meet in a folder of the user's alone (mode 0700) inside the
// settings folder, whatever $XDG_RUNTIME_DIR is: the first copy holds a lock
// file there (flock, released by the kernel however the copy ends) and
// listens at a socket beside it. A later copy finds the lock taken, knocks at
// the socket and waits for the first copy's answer. Peers are believed only
// when the kernel says they are the same user. Only a settings folder that
// cannot be written sends the meeting place to $XDG_RUNTIME_DIR/Veltrane.
class LocalSingleInstance final : public SingleInstance {
    Q_OBJECT
public:
    explicit LocalSingleInstance(const QString& settingsFile, QObject* parent = nullptr);
    ~LocalSingleInstance() override;

    InstanceClaim Claim() override;

    // Where the lock file and the socket are, named after the settings file.
    QString LockPath() const { return folder_ + QLatin1Char('/') + name_ + QStringLiteral(".lock"); }
    QString ServerName() const { return folder_ + QLatin1Char('/') + name_; }

    // How long a later copy waits for the first copy's answer.
    static constexpr int AnswerTimeoutMs = 3000;
    // However many knocks come, the window is brought forward at most this
    // often; a knock in between is answered at the end of the interval.
    static constexpr int RaiseIntervalMs = 1000;

private:
    // The folder, made private to the user if need be; the reason when it cannot be.
    std::optional<QString> MakeFolderPrivate();
    void TakeLock();
    InstanceClaim AskFirstCopy() const;
    void Answer();
    void Raise();

    QString folder_;
    QString name_;
    int lockFd_ = -1;
    QLocalServer* server_ = nullptr;
    QTimer* raiseInterval_ = nullptr;
    bool raisePending_ = false;
};
