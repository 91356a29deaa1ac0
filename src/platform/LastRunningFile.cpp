#include "platform/LastRunningFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString Format = QStringLiteral("yyyy-MM-dd HH:mm");
constexpr qint64 LongestRecord = 64;

// "+hh:mm" or "-hh:mm", as ISO 8601 writes an offset from UTC.
QString OffsetText(int offsetSeconds)
{
    const int minutes = std::abs(offsetSeconds) / 60;
    return QStringLiteral("%1%2:%3")
        .arg(offsetSeconds < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString ReasonOf(int error)
{
    if (error == ELOOP)
        return QStringLiteral("it is a symbolic link");
    return QString::fromLocal8Bit(std::strerror(error));
}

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
    static const QRegularExpression form(QStringLiteral("^(.{16})(?: ([+-])(\\d{2}):(\\d{2}))?$"));
    const QRegularExpressionMatch match = form.match(QString::fromLatin1(text));
    if (!match.hasMatch())
        return std::nullopt;
    QDateTime minute = QDateTime::fromString(match.captured(1), Format);
    if (!minute.isValid())
        return std::nullopt;
    if (match.hasCaptured(2)) {
        const int offset = (match.captured(3).toInt() * 60 + match.captured(4).toInt()) * 60;
        minute = QDateTime(minute.date(), minute.time(), Qt::OffsetFromUTC,
                           match.captured(2) == QLatin1String("-") ? -offset : offset)
                     .toLocalTime();
    }
    return minute;
}

bool LastRunningFile::Write(const QDateTime& minute)
{
    const QByteArray line =
        (minute.toString(Format) + QLatin1Char(' ') + OffsetText(minute.offsetFromUtc())).toLatin1() + '\n';
    const QByteArray path = QFile::encodeName(path_);
    int fd = OpenForWriting(path);
    if (fd < 0 && errno == ENOENT && QDir().mkpath(QFileInfo(path_).absolutePath()))
        fd = OpenForWriting(path);
    // Overwritten in place: the old record stays whole until the new one is there.
    bool written =
        fd >= 0 && ::pwrite(fd, line.constData(), line.size(), 0) == line.size() && ::ftruncate(fd, line.size()) == 0;
    const int error = errno;
    written = (fd < 0 || ::close(fd) == 0) && written;
    if (written) {
        failure_.clear();
        return true;
    }
    failure_ = path_ + QStringLiteral(": ") + ReasonOf(error ? error : EIO);
    // An old record left behind would have the alarms answered since ring again at the next start.
    ::unlink(path.constData());
    return false;
}
