#include "platform/system/LocalSingleInstance.h"

#include "platform/files/Files.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The first copy's answer to a knock: its window has been brought forward.
constexpr char Raised = 'R';

// The same file reached by another spelling or through a symbolic link gives
// the same text; a file or folder that does not exist yet (the first run) is
// resolved from its nearest existing folder.
QString CanonicalPath(const QString& path)
{
    QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    QString rest;
    while (!info.exists() && !info.isRoot()) {
        rest = QLatin1Char('/') + info.fileName() + rest;
        info = QFileInfo(info.absolutePath());
    }
    return QDir::cleanPath(info.canonicalFilePath() + rest);
}

// The settings file's alone: copies started from two program folders (the package and an
// install of the user's) on one settings file would ring every alarm twice.
QString InstanceName(const QString& settingsFile)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(CanonicalPath(settingsFile).toUtf8());
    // Short: a socket's whole path must fit in 108 bytes.
    return QString::fromLatin1(hash.result().toHex().left(16));
}

QString SystemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The user the kernel says is at the other end of a local socket.
bool SameUser(const QLocalSocket& socket)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
        peer.uid == ::geteuid();
}

qint64 ReadPid(const QString& lockPath)
{
    QFile file(lockPath);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.read(32).trimmed().toLongLong();
}

} // namespace

LocalSingleInstance::LocalSingleInstance(const QString& settingsFile, QObject* parent)
    : SingleInstance(parent),
      folder_(QFileInfo(CanonicalPath(settingsFile)).absolutePath() + QStringLiteral("/.instance")),
      name_(InstanceName(settingsFile)), raiseInterval_(new QTimer(this))
{
    raiseInterval_->setSingleShot(true);
    raiseInterval_->setInterval(RaiseIntervalMs);
    connect(raiseInterval_, &QTimer::timeout, this, [this] {
        if (std::exchange(raisePending_, false))
            Raise();
    });
}

LocalSingleInstance::~LocalSingleInstance()
{
    if (server_)
        server_->close(); // removes the socket while the lock still says it is ours
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

std::optional<QString> LocalSingleInstance::MakeFolderPrivate()
{
    const QByteArray path = QFile::encodeName(folder_);
    // The settings folder too is made for the user alone, whatever the umask.
    if (const std::optional<FileFailure> failure = MakePrivateFolder(QFileInfo(folder_).absolutePath()))
        return QStringLiteral("%1: %2").arg(failure->path, failure->description);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return QStringLiteral("%1: %2").arg(folder_, SystemError());
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("%1: %2").arg(folder_, SystemError());
    struct stat info {};
    std::optional<QString> problem;
    if (::fstat(fd, &info) != 0)
        problem = QStringLiteral("%1: %2").arg(folder_, SystemError());
    else if (info.st_uid != ::geteuid())
        problem = QStringLiteral("%1 belongs to another user").arg(folder_);
    else if ((info.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0)
        problem = QStringLiteral("%1 cannot be made private: %2").arg(folder_, SystemError());
    ::close(fd);
    return problem;
}

InstanceClaim LocalSingleInstance::Claim()
{
    std::optional<QString> problem = MakeFolderPrivate();
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (problem && !runtime.isEmpty()) { // a settings folder that cannot be written: the runtime folder will do
        folder_ = QDir(runtime).filePath(QStringLiteral("Veltrane"));
        problem = MakeFolderPrivate();
    }
    if (problem)
        return {InstanceClaim::Outcome::First, 0, *problem};

    const QByteArray lockPath = QFile::encodeName(LockPath());
    lockFd_ = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lockFd_ < 0)
        return {InstanceClaim::Outcome::First, 0, QStringLiteral("%1: %2").arg(LockPath(), SystemError())};
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(lockFd_);
        lockFd_ = -1;
        if (error == EWOULDBLOCK)
            return AskFirstCopy();
        errno = error;
        return {InstanceClaim::Outcome::First, 0, QStringLiteral("%1: %2").arg(LockPath(), SystemError())};
    }
    TakeLock();
    return {};
}

void LocalSingleInstance::TakeLock()
{
    // Later copies read who holds it.
    const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    if (::ftruncate(lockFd_, 0) != 0 || ::pwrite(lockFd_, pid.constData(), size_t(pid.size()), 0) != pid.size())
        qWarning("Veltrane: %s could not be written: %s", qPrintable(LockPath()), qPrintable(SystemError()));
    // The lock is ours: a socket left there belongs to a copy that has ended.
    QLocalServer::removeServer(ServerName());
    server_ = new QLocalServer(this);
    connect(server_, &QLocalServer::newConnection, this, &LocalSingleInstance::Answer);
    if (!server_->listen(ServerName()))
        qWarning("Veltrane: later starts cannot bring this window forward: %s", qPrintable(server_->errorString()));
}

InstanceClaim LocalSingleInstance::AskFirstCopy() const
{
    const InstanceClaim silent{InstanceClaim::Outcome::NotResponding, ReadPid(LockPath()), QString()};
    const QDeadlineTimer deadline(AnswerTimeoutMs);
    QLocalSocket socket;
    // The first copy may hold the lock a moment before it listens.
    for (;;) {
        socket.connectToServer(ServerName());
        if (socket.waitForConnected(int(deadline.remainingTime())))
            break;
        if (deadline.hasExpired())
            return silent;
        QThread::msleep(50);
    }
    if (!SameUser(socket))
        return silent;
    while (socket.bytesAvailable() < 1 && socket.state() == QLocalSocket::ConnectedState && !deadline.hasExpired())
        socket.waitForReadyRead(int(deadline.remainingTime()));
    if (!socket.bytesAvailable() || socket.read(1) != QByteArray(1, Raised))
        return silent;
    return {InstanceClaim::Outcome::Raised, silent.firstPid, QString()};
}

void LocalSingleInstance::Answer()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!SameUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // A flood of knocks brings the window forward once a second, no more.
        if (raiseInterval_->isActive())
            raisePending_ = true;
        else
            Raise();
        socket->write(QByteArray(1, Raised));
        socket->flush();
        socket->disconnectFromServer();
    }
}

void LocalSingleInstance::Raise()
{
    raiseInterval_->start();
    emit activationRequested();
}
