#include "platform/LastRunningFile.h"

#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString Format = QStringLiteral("yyyy-MM-dd HH:mm");
constexpr qint64 LongestRecord = 64;

} // namespace

QString LastRunningFile::UserFilePath()
{
    return QDir(XdgBaseFolder("XDG_STATE_HOME", QStringLiteral(".local/state")))
        .filePath(QStringLiteral("Veltrane 2/LastRunning"));
}

std::optional<QDateTime> LastRunningFile::Read() const
{
    QFile file;
    if (OpenForReading(file, path_))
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
    // A new file renamed over the old: a full disk or a cut leaves the old record whole.
    const QByteArray line = minute.toString(Format).toLatin1() + '\n';
    return !MakePrivateFolder(QFileInfo(path_).absolutePath()) && !WriteWholeFile(path_, line);
}
