/*
 * Turns the open alarm windows into a JSON record and back. Write sorts them into two arrays, one
 * line a window, and replaces the file; ReadAtStart lets Parse collect what it can and moves a
 * record with any problem aside. Stamp and FromStamp, and Line and EntryOf, are inverse pairs: a
 * key added on one side needs the other. ReadAtStart has to come before the first Write, which
 * would replace a damaged record before it could be put aside.
 */
#include "platform/files/RingingFile.h"

#include "platform/files/Files.h"
#include "platform/files/LastRunningFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

namespace {

constexpr qint64 LongestRecord = 64 * 1024; // 30 alarms of 100 characters fit many times over
const QLatin1String Ringing("ringing");
const QLatin1String CheckIn("checkIn");

// With its offset from UTC, so that the repeated hour as daylight time ends reads back as the instant it was.
QString Stamp(const QDateTime& moment) { return moment.toOffsetFromUtc(moment.offsetFromUtc()).toString(Qt::ISODate); }

QDateTime FromStamp(const QJsonValue& value)
{
    // A missing key gives an empty string and so an invalid moment, which stands for "not set". A
    // stamp of 06:21 at -06:00 is the instant 12:21 UTC and comes back as 13:21 where local time
    // is UTC+1.
    const QDateTime moment = QDateTime::fromString(value.toString(), Qt::ISODate);
    return moment.isValid() ? moment.toLocalTime() : QDateTime();
}

// Compact JSON has no line breaks, and one inside a message is escaped, so a window is exactly one
// line. Parse depends on that when it reads a broken record line by line.
QByteArray Line(const RingingAlarm& window)
{
    QJsonObject entry{{QStringLiteral("alarm"), window.number},
                      {QStringLiteral("message"), window.message},
                      {QStringLiteral("expire"), window.expire}};
    // Optional keys are left out when empty; EntryOf reads a missing key as an empty text or an
    // invalid moment, so the window comes back equal.
    if (!window.id.isEmpty())
        entry.insert(QStringLiteral("id"), window.id);
    if (window.since.isValid())
        entry.insert(QStringLiteral("since"), Stamp(window.since));
    if (window.overdueSince.isValid())
        entry.insert(QStringLiteral("overdueSince"), Stamp(window.overdueSince));
    if (!window.location.isEmpty())
        entry.insert(QStringLiteral("location"), window.location);
    // Repeats what the array already says, because a line rescued from a broken record has lost
    // its array.
    if (window.checkIn)
        entry.insert(CheckIn, true);
    return QJsonDocument(entry).toJson(QJsonDocument::Compact);
}

// An entry that names an alarm; none for anything else.
std::optional<RingingAlarm> EntryOf(const QJsonValue& value, bool checkIn)
{
    const QJsonObject entry = value.toObject();
    // Filled by position: the order must stay that of RingingAlarm's fields. Several neighbours
    // are strings, so a swap would compile unnoticed.
    RingingAlarm window{
        entry.value(QLatin1String("alarm")).toInt(),       entry.value(QLatin1String("message")).toString(),
        entry.value(QLatin1String("expire")).toString(),   entry.value(QLatin1String("id")).toString(),
        FromStamp(entry.value(QLatin1String("since"))),    FromStamp(entry.value(QLatin1String("overdueSince"))),
        entry.value(QLatin1String("location")).toString(), checkIn};
    // A value that is no object, or an "alarm" that is missing, a text or a fraction such as 3.5,
    // has become 0 by now and is turned away here.
    if (window.number < 1)
        return std::nullopt;
    return window;
}

QString EntriesLost(int lost)
{
    return lost == 1 ? QStringLiteral("one of its entries names no alarm")
                     : QStringLiteral("%1 of its entries name no alarm").arg(lost);
}

// The windows of a record; what is wrong with it, or nothing when it read whole.
QString Parse(const QByteArray& bytes, QList<RingingAlarm>& windows)
{
    if (bytes.trimmed().isEmpty())
        return QStringLiteral("it is empty");
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    int lost = 0;
    // The array decides whether an entry is a check-in. A record without "checkIn" gives an empty
    // array, not a loss. With alarms 3, 0 and 5 listed, 3 and 5 are kept and one loss is reported,
    // which is enough for the record to be put aside.
    if (document.isObject() && document.object().value(Ringing).isArray()) {
        for (const QLatin1String list : {Ringing, CheckIn})
            for (const QJsonValue entry : document.object().value(list).toArray()) {
                if (const std::optional<RingingAlarm> window = EntryOf(entry, list == CheckIn))
                    windows.append(*window);
                else
                    ++lost;
            }
        return lost ? EntriesLost(lost) : QString();
    }
    // Cut short or garbled: each line that is a whole entry still counts.
    for (const QByteArray& line : bytes.split('\n')) {
        // An entry line ends in a comma unless it is the last of its list. Without it the line
        // parses alone, while the bracket lines and a half-written entry do not and are skipped.
        QByteArray text = line.trimmed();
        if (text.endsWith(','))
            text.chop(1);
        const QJsonDocument entry = QJsonDocument::fromJson(text);
        if (!entry.isObject())
            continue;
        if (const std::optional<RingingAlarm> window = EntryOf(entry.object(), entry.object().value(CheckIn).toBool()))
            windows.append(*window);
    }
    // JSON of another shape parsed without an error, so there is none to quote; error is filled in
    // when document is null.
    if (document.isObject() || document.isArray())
        return QStringLiteral("it is no record of ringing alarms");
    return QStringLiteral("it is not whole (%1 at byte %2)").arg(error.errorString()).arg(error.offset);
}

} // namespace

QString RingingFile::UserFilePath()
{
    return QFileInfo(LastRunningFile::UserFilePath()).dir().filePath(QStringLiteral("Ringing"));
}

RingingRead RingingFile::ReadAtStart()
{
    RingingRead read;
    const QFileInfo info(path_);
    // exists() follows links and is false for one that leads nowhere; the second test sends such a
    // link on to be put aside. With neither, this is a plain first start and no damage.
    if (!info.exists() && !info.isSymLink())
        return read;
    QString problem;
    QByteArray bytes;
    // A link in the record's place is not ours to follow; a pipe or a file of another kind is never waited on.
    if (info.isSymLink()) {
        problem = QStringLiteral("it is a symbolic link");
    } else if (const std::optional<FileFailure> failure = ReadWholeFile(path_, LongestRecord, bytes)) {
        problem = failure->number == EFBIG ? QStringLiteral("it is larger than %1 KB").arg(LongestRecord / 1024)
                                           : failure->description;
    } else {
        // Parse can fill the alarms and still return a problem, so the caller may get both.
        problem = Parse(bytes, read.alarms);
    }
    if (problem.isEmpty())
        return read;
    // Moving the record frees its name: the next Write starts a new one, and the next start does
    // not report the same damage again.
    read.damage = QDir::toNativeSeparators(path_) + QStringLiteral(": ") + problem;
    QString notMoved;
    read.keptAs = PutAside(notMoved);
    if (read.keptAs.isEmpty())
        read.damage += QStringLiteral("; it could not be put aside: ") + notMoved;
    return read;
}

QString RingingFile::PutAside(QString& problem) const
{
    const QByteArray from = QFile::encodeName(path_);
    // Tries ".damaged", then ".damaged.2" up to ".damaged.99", 99 names in all.
    for (int n = 1; n < 100; ++n) {
        const QString name = path_ + QStringLiteral(".damaged") + (n == 1 ? QString() : QStringLiteral(".%1").arg(n));
        // Never over an earlier one, which may be all that is left of another record.
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, QFile::encodeName(name).constData(), RENAME_NOREPLACE) ==
            0)
            return name;
        // A taken name is a reason to try the next; another error ends the search.
        if (errno != EEXIST) {
            problem = FileFailure::FromErrno(errno, name).description;
            return QString();
        }
    }
    problem = QStringLiteral("99 damaged records are kept already");
    return QString();
}

bool RingingFile::Write(const QList<RingingAlarm>& windows)
{
    QByteArray ringing;
    QByteArray checkIns;
    for (const RingingAlarm& window : windows) {
        QByteArray& list = window.checkIn ? checkIns : ringing;
        // The separator goes before each entry but the first of its own list, since JSON allows no
        // comma after the last.
        if (!list.isEmpty())
            list += ",\n";
        list += Line(window);
    }
    // An empty list stays empty between its brackets. With no windows the file is still a valid
    // record, which Parse reads as no alarms and no damage.
    const auto listed = [](const QByteArray& lines) { return lines.isEmpty() ? QByteArray() : lines + '\n'; };
    const QByteArray bytes = "{\"ringing\":[\n" + listed(ringing) + "],\"checkIn\":[\n" + listed(checkIns) + "]}\n";

    // The folder has to be there before the file; if it cannot be made, the write is not tried and
    // that reason is reported.
    std::optional<FileFailure> failure = MakePrivateFolder(QFileInfo(path_).absolutePath());
    if (!failure)
        failure = WriteWholeFile(path_, bytes);
    if (!failure) {
        failure_.clear();
        return true;
    }
    failure_ = QDir::toNativeSeparators(path_) + QStringLiteral(": ") + failure->description;
    return false;
}
