#include "platform/files/LastRunningFile.h"

#include "platform/files/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdlib>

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
    // A new file renamed over the old: a full disk or a cut leaves no half-written record.
    std::optional<FileFailure> failure = MakePrivateFolder(QFileInfo(path_).absolutePath());
    if (!failure)
        failure = WriteWholeFile(path_, line);
    if (!failure) {
        failure_.clear();
        return true;
    }
    failure_ = path_ + QStringLiteral(": ") + failure->description;
    // An old record left behind would have the alarms answered since ring again at the next
    // start; what is not a record (a pipe, a folder) is left alone and never read.
    if (QFileInfo(path_).isFile())
        QFile::remove(path_);
    return false;
}
