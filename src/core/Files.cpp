/*
 * Writes through a temporary file that takes the name only on commit, so a failed write leaves an
 * ordinary file there as it was.
 */
#include "core/Files.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

FileFailure FileFailure::FromErrno(int error) { return {error, QString::fromLocal8Bit(std::strerror(error))}; }

std::optional<FileFailure> WriteWholeFile(const QString& fileName, const QByteArray& contents)
{
    errno = 0;
    // QSaveFile renames over a link's target: the link itself goes first.
    if (QFileInfo(fileName).isSymbolicLink() && !QFile::remove(fileName))
        return FileFailure::FromErrno(errno ? errno : EACCES);
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size() && file.commit())
        return std::nullopt;
    // errno can still be 0 when the failure was not a system call's; EIO then keeps the number
    // from reading as success.
    return FileFailure{errno ? errno : EIO, file.errorString()};
}
