#include "platform/LocalSingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

namespace {

constexpr int KnockTimeoutMs = 2000;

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

QString InstanceName(const QString& settingsFile, const QString& logsFolder)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(CanonicalPath(settingsFile).toUtf8());
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(CanonicalPath(logsFolder).toUtf8());
    const QString name = QStringLiteral("Veltrane-") + QString::fromLatin1(hash.result().toHex().left(16));
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QFileInfo(runtime).isDir())
        return name;
    return QDir(runtime).filePath(name);
}

} // namespace

LocalSingleInstance::LocalSingleInstance(const QString& settingsFile, const QString& logsFolder, QObject* parent)
    : SingleInstance(parent), name_(InstanceName(settingsFile, logsFolder))
{
}

bool LocalSingleInstance::Claim()
{
    if (Knock())
        return false;
    // No access option: Qt would then move the socket into place by renaming,
    // over a live one as over a stale one. $XDG_RUNTIME_DIR is the user's own.
    server_ = new QLocalServer(this);
    connect(server_, &QLocalServer::newConnection, this, &LocalSingleInstance::Answer);
    if (server_->listen(name_))
        return true;
    if (server_->serverError() == QAbstractSocket::AddressInUseError) {
        // No one answered there: the socket of a copy that did not end in
        // order, unless another copy began listening a moment ago.
        if (Knock())
            return false;
        QLocalServer::removeServer(name_);
        server_->listen(name_);
    }
    return true; // without a socket this copy runs, unguarded
}

bool LocalSingleInstance::Knock() const
{
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(KnockTimeoutMs))
        return false;
    socket.disconnectFromServer();
    return true;
}

void LocalSingleInstance::Answer()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        socket->abort();
        socket->deleteLater();
        emit activationRequested();
    }
}
