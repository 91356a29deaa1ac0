/*
 * Wraps the POSIX file calls so that a caller gets either nothing or a FileFailure with the error
 * number, its text and the path. Files opened for reading, appending or checking go through one
 * opener that turns away whatever is not a regular file. A whole-file write fills a temporary file
 * beside the target and renames it over the name. Other functions find the home and XDG folders
 * and judge who owns a file and who may write it. Errors travel through errno, so it is copied
 * before any clean-up call can overwrite it.
 */
#include "platform/files/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr mode_t PrivateFile = 0600;
constexpr mode_t PrivateFolder = 0700;

std::optional<FileFailure> Failure(int error, const QString& path) { return FileFailure::FromErrno(error, path); }

// Why a file of this kind is no file to read or write.
FileFailure NotRegular(mode_t mode, const QString& path)
{
    if (S_ISDIR(mode))
        return FileFailure::FromErrno(EISDIR, path);
    const char* kind = S_ISFIFO(mode) ? "a named pipe" : S_ISSOCK(mode) ? "a socket" : "a device";
    // The number open itself gives for a pipe without a reader, so a pipe is reported alike
    // whether open or the later check finds it.
    FileFailure failure = FileFailure::FromErrno(ENXIO, path);
    failure.description += QStringLiteral(": it is %1, not a file").arg(QLatin1String(kind));
    return failure;
}

// The descriptor of a regular file, opened without waiting on a pipe or a device.
int OpenRegular(const QString& path, int flags, std::optional<FileFailure>& failure)
{
    // Without O_NONBLOCK, opening a named pipe would wait for its other end; the flag is taken off
    // again before a regular file is returned. The mode counts only when the flags include
    // O_CREAT.
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_NONBLOCK | O_CLOEXEC, PrivateFile);
    if (fd < 0) {
        // The stat below may overwrite errno.
        const int error = errno;
        // A pipe nobody reads refuses a writer that does not wait: say what it is.
        struct stat st {};
        const bool odd =
            error == ENXIO && ::stat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode);
        failure = odd ? NotRegular(st.st_mode, path) : FileFailure::FromErrno(error, path);
        return -1;
    }
    struct stat st {};
    // Asks the descriptor, not the name, so the file judged is the one that was opened.
    if (::fstat(fd, &st) != 0)
        failure = FileFailure::FromErrno(errno, path);
    else if (!S_ISREG(st.st_mode))
        failure = NotRegular(st.st_mode, path);
    // Closing here keeps the result to one of two: a descriptor, or -1 with failure set.
    if (failure) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// The file a whole-file write replaces: the name itself, or for a link whose target
// is to be written, the target.
QString WrittenName(const QString& fileName, LinkAtName link)
{
    const QFileInfo info(fileName);
    if (link == LinkAtName::Replace || !info.isSymLink())
        return QFileInfo(fileName).absoluteFilePath();
    // Empty when the link's target does not exist yet; the file is then created where the link
    // points.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

std::optional<QString> OthersMayChange(const struct stat& st)
{
    // Permission bits in four octal digits: 0100664 & 07777 is shown as "0664".
    const QString mode = QStringLiteral("%1").arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
    if (st.st_uid != ::geteuid() && st.st_uid != 0)
        return QStringLiteral("belongs to the user %1 (mode %2)").arg(UserName(st.st_uid), mode);
    // Either write bit is enough: mode 0775 has the group's, 0755 has neither.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return QStringLiteral("can be written by other users (owner %1, mode %2)").arg(UserName(st.st_uid), mode);
    return std::nullopt;
}

} // namespace

bool WriteAll(int fd, const QByteArray& bytes)
{
    // write may take fewer bytes than asked: if it takes 4 of 10, the next call starts at offset 4
    // with 6 to go. Empty input returns true without a call.
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of nothing sets no errno, yet callers read it after false.
            if (n == 0)
                errno = EIO;
            return false;
        }
        written += n;
    }
    return true;
}

QString FileFailure::Message(const QString& operation) const
{
    const QString file =
        path.isEmpty() ? QString() : QLatin1Char('\r') + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    return operation + QStringLiteral("\r\r") + Text() + file;
}

FileFailure FileFailure::FromErrno(int error, const QString& path)
{
    // The text is copied at once, since a later strerror call may reuse its buffer.
    return {error, QString::fromLocal8Bit(std::strerror(error)), path};
}

QString HomeFolder() { return HomeFolder(qEnvironmentVariable("HOME")); }

QString HomeFolder(const QString& home)
{
    // An unset, empty or relative HOME falls through to the user database.
    if (QDir::isAbsolutePath(home))
        return QDir::cleanPath(home);
    // getpwuid_r puts its strings in this buffer, and pw_dir points into it, so the buffer must
    // outlive the decoding. An unknown user gives 0 with found left null.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return QFile::decodeName(found->pw_dir);
    return QDir::rootPath();
}

QString XdgBaseFolder(const char* variable, const QString& defaultUnderHome)
{
    const QString base = qEnvironmentVariable(variable);
    if (QDir::isAbsolutePath(base))
        return QDir::cleanPath(base);
    return QDir(HomeFolder()).filePath(defaultUnderHome);
}

std::optional<FileFailure> MakePrivateFolder(const QString& path)
{
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    QString made;
    for (const QString& part : absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        made += QLatin1Char('/') + part;
        // For /a/b/c this tries /a, /a/b and /a/b/c in turn. EEXIST is the usual case for the
        // upper ones, whose modes stay as they are.
        if (::mkdir(QFile::encodeName(made).constData(), PrivateFolder) != 0 && errno != EEXIST)
            return Failure(errno, made);
    }
    struct stat st {};
    if (::stat(QFile::encodeName(absolute).constData(), &st) != 0)
        return Failure(errno, absolute);
    // EEXIST is also what mkdir says when a plain file has the name, so the end result is checked.
    // stat follows links, so a link to a folder will do.
    if (!S_ISDIR(st.st_mode))
        return Failure(ENOTDIR, absolute);
    return std::nullopt;
}

std::optional<FileFailure> WriteWholeFile(const QString& fileName, const QByteArray& contents, LinkAtName link)
{
    const QString target = WrittenName(fileName, link);
    const QByteArray targetName = QFile::encodeName(target);
    // The old file's mode and group go to the new one; a new file is the user's alone.
    struct stat old {};
    // lstat sees a link itself, not its target: a link to be replaced passes both checks below and
    // hands on no mode.
    const bool exists = ::lstat(targetName.constData(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode))
        return NotRegular(old.st_mode, fileName);
    // Run as root in another user's folders, the program would take their files from them.
    if (exists && S_ISREG(old.st_mode) && old.st_uid != ::geteuid()) {
        FileFailure failure = FileFailure::FromErrno(EPERM, fileName);
        failure.description += QStringLiteral(": it belongs to the user %1").arg(UserName(old.st_uid));
        return failure;
    }
    // In the target's own folder, because rename cannot cross file systems. A target "settings"
    // gives ".settings." and six characters filled in.
    QByteArray temporary = QFile::encodeName(QFileInfo(target).absolutePath()) + "/." +
        QFile::encodeName(QFileInfo(target).fileName()) + ".XXXXXX";
    // mkostemp writes the name it chose back into temporary, which the rename and the unlink below
    // rely on.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return Failure(errno, fileName);
    const bool keepMode = exists && S_ISREG(old.st_mode);
    if (keepMode) {
        ::fchmod(fd, old.st_mode & 07777);
        [[maybe_unused]] const int sameGroup = ::fchown(fd, uid_t(-1), old.st_gid); // kept where we may
    }
    int error = 0;
    // The bytes must reach the disk before the rename, or a power cut could leave the name on an
    // incomplete file.
    if (!WriteAll(fd, contents) || ::fsync(fd) != 0)
        error = errno;
    // close may report a write error held back until now; an earlier error takes precedence.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.constData(), targetName.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        // Names the file the caller asked for, not the temporary one.
        return Failure(error, fileName);
    }
    // The rename itself survives a power cut once the folder is on the disk.
    const int folder =
        ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place, so trouble with the folder no longer counts as a failure.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return std::nullopt;
}

std::optional<FileFailure> OpenForReading(QFile& file, const QString& path)
{
    std::optional<FileFailure> failure;
    const int fd = OpenRegular(path, O_RDONLY, failure);
    if (fd < 0)
        return failure;
    // QFile refuses to open while it is already open.
    file.close();
    // On success the QFile owns the descriptor and closes it; on failure it is still ours to
    // close.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Failure(EIO, path);
    }
    return std::nullopt;
}

std::optional<FileFailure> ReadWholeFile(const QString& path, qint64 limit, QByteArray& contents, uint* owner)
{
    std::optional<FileFailure> failure;
    const int fd = OpenRegular(path, O_RDONLY, failure);
    if (fd < 0)
        return failure;
    struct stat st {};
    ::fstat(fd, &st);
    if (owner)
        *owner = st.st_uid;
    // Spares reading a file already known to be too large. The loop checks again, because the file
    // may grow meanwhile.
    if (st.st_size > limit) {
        ::close(fd);
        return Failure(EFBIG, path);
    }
    QByteArray bytes;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        // Tested before appending: with a limit of 100 and 90 bytes held, a chunk of 20 is refused
        // and a chunk of 10 fits.
        if (n < 0 || bytes.size() + n > limit) {
            const int error = n < 0 ? errno : EFBIG;
            ::close(fd);
            return Failure(error, path);
        }
        if (n == 0)
            break;
        bytes.append(chunk, n);
    }
    ::close(fd);
    // Set only here, so a failed read leaves the caller's contents untouched.
    contents = bytes;
    return std::nullopt;
}

int OpenForAppending(const QString& path, std::optional<FileFailure>& failure)
{
    // O_NOFOLLOW turns away a link at the last part of the path only; links among the folders
    // above are followed.
    return OpenRegular(path, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW, failure);
}

std::optional<FileFailure> ProbeWritableFolder(const QString& folder, qint64 bytes)
{
    QByteArray probe = QFile::encodeName(folder) + "/.probe.XXXXXX";
    const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0)
        return Failure(errno, folder);
    int error = 0;
    // At least one byte, so that a request for 0 still tests the disk. The fsync matters because a
    // full disk may show only when the data is written out.
    if (!WriteAll(fd, QByteArray(qMax<qint64>(bytes, 1), '\0')) || ::fsync(fd) != 0)
        error = errno;
    ::close(fd);
    ::unlink(probe.constData());
    if (error != 0)
        return Failure(error, folder);
    return std::nullopt;
}

std::optional<FileFailure> CheckWritableFile(const QString& path)
{
    std::optional<FileFailure> failure;
    // Without O_TRUNC an existing file keeps its contents; a new one stays behind, empty.
    const int fd = OpenRegular(path, O_WRONLY | O_CREAT, failure);
    if (fd >= 0)
        ::close(fd);
    return failure;
}

QString UserName(uint userId)
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(uid_t(userId), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    // An id with no entry, as from a deleted account, is shown as its number.
    return QString::number(userId);
}

std::optional<QString> OthersMayChange(const QString& path)
{
    struct stat st {};
    // A failed stat also gives nothing, so that answer does not prove the file is there.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return OthersMayChange(st);
}

// Judges the file that is open, even if its name has since come to stand for another.
std::optional<QString> OthersMayChange(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return OthersMayChange(st);
}
