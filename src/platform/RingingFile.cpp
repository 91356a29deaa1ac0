/*
 * Keeps the list of ringing alarms as a small JSON object in a file beside the last-running
 * record. Read gives an empty list when the file is absent, unfit or unreadable as JSON, so a
 * caller cannot tell these from no alarm ringing. Write puts the whole new list in a scratch file
 * and renames it over the old one, so a reader finds one list or the other, not a mixture.
 */
#include "platform/RingingFile.h"

#include "platform/LastRunningFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 LongestRecord = 64 * 1024; // 30 alarms of 100 characters fit many times over

// One write call may take only part of the bytes or be interrupted by a signal, so the loop goes
// on from where it stopped. A result of zero counts as failure, or the loop could spin.
bool WriteAll(int fd, const QByteArray& bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

QString RingingFile::UserFilePath()
{
    return QFileInfo(LastRunningFile::UserFilePath()).dir().filePath(QStringLiteral("Ringing"));
}

QList<RingingAlarm> RingingFile::Read() const
{
    // A regular file only, never waited on, never through a link.
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat info {};
    QByteArray bytes;
    // The open descriptor is examined, not the path, so the checks apply to the very file that is
    // then read.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= LongestRecord) {
        QFile file;
        // On success QFile owns the descriptor and closes it; the other two branches must close it
        // themselves.
        if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            bytes = file.read(LongestRecord + 1);
        else
            ::close(fd);
    } else {
        ::close(fd);
    }
    QList<RingingAlarm> ringing;
    for (const QJsonValue& entry : QJsonDocument::fromJson(bytes).object().value(QLatin1String("ringing")).toArray()) {
        const QJsonObject alarm = entry.toObject();
        const int number = alarm.value(QLatin1String("alarm")).toInt();
        // A missing or non-numeric "alarm" reads as 0, so such entries are dropped here too.
        if (number >= 1)
            ringing.append({number, alarm.value(QLatin1String("message")).toString(),
                            alarm.value(QLatin1String("expire")).toString()});
    }
    return ringing;
}

bool RingingFile::Write(const QList<RingingAlarm>& ringing)
{
    QJsonArray entries;
    for (const RingingAlarm& alarm : ringing)
        entries.append(QJsonObject{{QStringLiteral("alarm"), alarm.number},
                                   {QStringLiteral("message"), alarm.message},
                                   {QStringLiteral("expire"), alarm.expire}});
    const QByteArray bytes = QJsonDocument(QJsonObject{{QStringLiteral("ringing"), entries}}).toJson();

    if (!QDir().mkpath(QFileInfo(path_).absolutePath()))
        return false;
    const QByteArray target = QFile::encodeName(path_);
    const QByteArray scratch = target + ".new";
    ::unlink(scratch.constData()); // one a killed run left behind
    // O_EXCL makes this fail if the name has reappeared since the unlink; 0600 keeps the file to
    // its owner.
    const int fd = ::open(scratch.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // The data must reach the disk before the rename, or a power cut could leave the real name on
    // an incomplete file.
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // The close stands first so that it also happens after a failed write; the rename runs only
    // when all before it succeeded.
    if (::close(fd) != 0 || !written || ::rename(scratch.constData(), target.constData()) != 0) {
        ::unlink(scratch.constData());
        return false;
    }
    return true;
}
