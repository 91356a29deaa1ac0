#include "platform/files/RingingFile.h"

#include "platform/files/Files.h"
#include "platform/files/LastRunningFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr qint64 LongestRecord = 64 * 1024; // 30 alarms of 100 characters fit many times over

} // namespace

QString RingingFile::UserFilePath()
{
    return QFileInfo(LastRunningFile::UserFilePath()).dir().filePath(QStringLiteral("Ringing"));
}

QList<RingingAlarm> RingingFile::Read() const
{
    // A link in the record's place is not ours to follow; a pipe or a file of another kind
    // is never waited on. None, or one that cannot be read: nothing rings again.
    QByteArray bytes;
    if (QFileInfo(path_).isSymLink() || ReadWholeFile(path_, LongestRecord, bytes))
        bytes.clear();
    QList<RingingAlarm> ringing;
    for (const QJsonValue entry : QJsonDocument::fromJson(bytes).object().value(QLatin1String("ringing")).toArray()) {
        const QJsonObject alarm = entry.toObject();
        const int number = alarm.value(QLatin1String("alarm")).toInt();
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

    return !MakePrivateFolder(QFileInfo(path_).absolutePath()) && !WriteWholeFile(path_, bytes);
}
