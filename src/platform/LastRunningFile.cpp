#include "platform/LastRunningFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString Format = QStringLiteral("yyyy-MM-dd HH:mm");
constexpr qint64 LongestRecord = 64;

// Never through a link left in the file's place; never waiting on a pipe.
int OpenForWriting(const QByteArray& path)
{
    return ::open(path.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
}

} // namespace

QString LastRunningFile::UserFilePath()
{
    // The XDG rule: a relative XDG_STATE_HOME is ignored.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir(base).filePath(QStringLiteral("Veltrane 2/LastRunning"));
}

std::optional<QDateTime> LastRunningFile::Read() const
{
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray text = file.read(LongestRecord + 1);
    if (text.size() > LongestRecord)
        return std::nullopt;
    if (text.endsWith('\n'))
        text.chop(1);
    const QDateTime minute = QDateTime::fromString(QString::fromLatin1(text), Format);
    if (!minute.isValid())
        return std::nullopt;
    return minute;
}

bool LastRunningFile::Write(const QDateTime& minute)
{
    const QByteArray line = minute.toString(Format).toLatin1() + '\n';
    const QByteArray path = QFile::encodeName(path_);
    int fd = OpenForWriting(path);
    if (fd < 0 && errno == ENOENT && QDir().mkpath(QFileInfo(path_).absolutePath()))
        fd = OpenForWriting(path);
    if (fd < 0)
        return false;
    // Overwritten in place: the old record stays whole until the new one is there.
    const bool written =
        ::pwrite(fd, line.constData(), line.size(), 0) == line.size() && ::ftruncate(fd, line.size()) == 0;
    return ::close(fd) == 0 && written;
}
