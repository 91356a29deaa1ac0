/*
 * Keeps unwritten logbook lines across runs in one of two files. Write tries the place beside the
 * settings first and the runtime folder second, and once one has worked it removes the file in the
 * other. Read depends on this: it joins both files without looking for duplicates.
 */
#include "platform/files/WaitingEntriesFile.h"

#include "platform/files/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString FileName = QStringLiteral("Logbook waiting");
const QString DayForm = QStringLiteral("yyyyMMdd");
// Far more than a run of waiting entries makes; a larger file is not ours to read.
constexpr qint64 LargestRecord = 64 * 1024 * 1024;

QList<WaitingLine> ReadLines(const QString& path)
{
    // Entries that someone else could have put there are not written into the logbook.
    QByteArray bytes;
    // Each of these calls returns a value when something is wrong, so one reason is enough to read
    // nothing. The checks stand before the read and stop it; a file that is not there ends here
    // too.
    if (QFileInfo(path).isSymLink() || OthersMayChange(QFileInfo(path).absolutePath()) || OthersMayChange(path) ||
        ReadWholeFile(path, LargestRecord, bytes))
        return {};
    QList<WaitingLine> lines;
    for (const QByteArray& line : bytes.split('\n')) {
        // The day takes 8 characters and a space follows, so "20260106 Gate 4" gives 6 January
        // 2026 and "Gate 4". The size is tested before line[8] is touched, and it drops the empty
        // piece after the last line end.
        const QDate day = QDate::fromString(QString::fromLatin1(line.left(8)), DayForm);
        if (day.isValid() && line.size() > 9 && line[8] == ' ')
            lines.append({day, line.sliced(9)});
    }
    return lines;
}

// Written where it is the user's alone to change, the folder made for them.
std::optional<QString> WriteLines(const QString& path, const QByteArray& bytes)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (const std::optional<QString> why = OthersMayChange(folder))
        return QDir::toNativeSeparators(folder) + QLatin1Char(' ') + *why;
    std::optional<FileFailure> failure = MakePrivateFolder(folder);
    if (!failure)
        failure = WriteWholeFile(path, bytes);
    // Names the path that failed, which may be the folder or the file.
    if (failure)
        return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(failure->path), failure->description);
    return std::nullopt;
}

} // namespace

WaitingEntriesFile::WaitingEntriesFile(QString besideSettings, QString inRuntimeFolder)
    : besideSettings_(std::move(besideSettings)), inRuntimeFolder_(std::move(inRuntimeFolder))
{
}

WaitingEntriesFile WaitingEntriesFile::ForSettingsFile(const QString& settingsFile)
{
    // Unset, the variable is empty and so not absolute; a relative one is treated alike. The empty
    // path then means there is no second place.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return {QFileInfo(settingsFile).dir().filePath(FileName),
            QDir::isAbsolutePath(runtime) ? QDir(runtime).filePath(QStringLiteral("Veltrane 2/") + FileName)
                                          : QString()};
}

QList<WaitingLine> WaitingEntriesFile::Read() const
{
    QList<WaitingLine> lines = ReadLines(besideSettings_);
    if (!inRuntimeFolder_.isEmpty())
        lines += ReadLines(inRuntimeFolder_);
    return lines;
}

bool WaitingEntriesFile::Write(const QList<WaitingLine>& lines)
{
    failure_.clear();
    const auto removeIfFile = [](const QString& path) {
        if (!path.isEmpty() && QFileInfo(path).isFile())
            QFile::remove(path);
    };
    // Nothing waiting is kept as no file at all, not as an empty one.
    if (lines.isEmpty()) {
        removeIfFile(besideSettings_);
        removeIfFile(inRuntimeFolder_);
        return true;
    }
    QByteArray bytes;
    // The line must hold no line end of its own, as ReadLines splits there and would lose the
    // rest.
    for (const WaitingLine& line : lines)
        bytes += line.fileDay.toString(DayForm).toLatin1() + ' ' + line.line + '\n';
    const std::optional<QString> beside = WriteLines(besideSettings_, bytes);
    if (!beside) {
        removeIfFile(inRuntimeFolder_);
        return true;
    }
    // Held in case the second place fails as well; the operator then gets both reasons, joined by
    // a semicolon.
    failure_ = *beside;
    if (inRuntimeFolder_.isEmpty())
        return false;
    const std::optional<QString> inRuntime = WriteLines(inRuntimeFolder_, bytes);
    if (!inRuntime) {
        failure_.clear();
        removeIfFile(besideSettings_); // an older copy would be written twice
        return true;
    }
    failure_ += QStringLiteral("; ") + *inRuntime;
    return false;
}
