/*
 * Holds the settings in memory as an IniFile and brings them to disk in Flush. Write changes the
 * copy in memory and also notes the change, so that Flush can repeat it over a file that was
 * edited meanwhile. The bytes last read or saved are kept to notice such an edit. A file that
 * could not be read at the start is never written.
 */
#include "platform/IniSettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// The file's bytes, empty for a file that does not exist; nothing, with the
// reason in error, for one that exists but cannot be read.
std::optional<QByteArray> ReadBytes(const QString& path, QString& error)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        // exists() follows links, so a link to nowhere looks like a missing file; an empty result
        // would pass it off as a new one.
        if (!info.isSymLink())
            return QByteArray();
        error = QStringLiteral("it is a link to %1, which does not exist").arg(info.symLinkTarget());
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    // readAll returns what it got before an error. Taken as the whole file, a part would later be
    // saved over the rest.
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        return std::nullopt;
    }
    return bytes;
}

} // namespace

IniSettingsStore::IniSettingsStore(const QString& filePath) : path_(filePath)
{
    if (const std::optional<QByteArray> bytes = ReadBytes(path_, readError_)) {
        seen_ = *bytes;
        file_ = IniFile::FromBytes(seen_);
    }
}

QString IniSettingsStore::UserFilePath()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(base).filePath(QStringLiteral("Veltrane 2/Veltrane 2.ini"));
}

bool IniSettingsStore::Contains(const QString& section, const QString& key) const
{
    return file_.Value(section, key).has_value();
}

QString IniSettingsStore::Read(const QString& section, const QString& key, const QString& defaultText) const
{
    return file_.Value(section, key).value_or(defaultText);
}

void IniSettingsStore::Write(const QString& section, const QString& key, const QString& text)
{
    file_.SetValue(section, key, text);
    // Kept in the order of the calls, so that the last write of a key also wins when they are
    // repeated.
    unsaved_.append({section, key, text});
}

QStringList IniSettingsStore::Problems() const
{
    if (!Readable())
        return {QStringLiteral("The settings file %1 could not be read (%2): the defaults are used, and the "
                               "file is not overwritten at exit.")
                    .arg(QDir::toNativeSeparators(path_), readError_)};
    return file_.Problems();
}

bool IniSettingsStore::Flush()
{
    flushError_.clear();
    if (!Readable()) {
        flushError_ = QStringLiteral("it could not be read at start-up (%1), so it is left as it is").arg(readError_);
        return false;
    }
    QString error;
    // Read again right before saving. A file deleted meanwhile counts as empty, and then only this
    // run's writes go into the new one.
    const std::optional<QByteArray> onDisk = ReadBytes(path_, error);
    if (!onDisk) {
        flushError_ = QStringLiteral("it can no longer be read (%1)").arg(error);
        return false;
    }
    // Edited by hand while the program ran: the person's lines stay, this run's writes go over them.
    if (*onDisk != seen_) {
        file_ = IniFile::FromBytes(*onDisk);
        for (const PendingWrite& write : unsaved_)
            file_.SetValue(write.section, write.key, write.text);
    }
    // Set before saving: if Save fails, the next Flush compares with what was really on disk,
    // while the changes still wait in memory.
    seen_ = *onDisk;
    if (file_.Modified()) {
        const QByteArray bytes = file_.ToBytes();
        if (!Save(bytes))
            return false;
        file_.MarkSaved();
        seen_ = bytes;
    }
    // Reached only when the disk holds all the writes; a failed save keeps them for the next try.
    unsaved_.clear();
    return true;
}

bool IniSettingsStore::Save(const QByteArray& bytes)
{
    // QSaveFile writes the target of a link and keeps the file's permissions.
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QSaveFile file(path_);
    // The target is replaced only by commit, so a short write leaves the old file as it was.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    flushError_ = file.errorString();
    return false;
}
