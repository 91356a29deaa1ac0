#include "platform/settings/IniSettingsStore.h"

#include "platform/files/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {

// Far more than any settings file holds; a larger one is not ours to read.
constexpr qint64 LargestSettingsFile = 1024 * 1024;

// The file's bytes, empty for a file that does not exist; nothing, with the
// reason in error, for one that exists but cannot be read or is another user's.
std::optional<QByteArray> ReadBytes(const QString& path, QString& error)
{
    // Settings that others may change are not taken, nor written where they could be changed.
    const QString folder = QFileInfo(path).absolutePath();
    if (const std::optional<QString> why = OthersMayChange(folder)) {
        error = QStringLiteral("its folder %1 %2, so others could change the settings")
                    .arg(QDir::toNativeSeparators(folder), *why);
        return std::nullopt;
    }
    const QFileInfo info(path);
    if (!info.exists()) {
        if (!info.isSymLink())
            return QByteArray();
        error = QStringLiteral("it is a link to %1, which does not exist").arg(info.symLinkTarget());
        return std::nullopt;
    }
    QByteArray bytes;
    uint owner = 0;
    if (const std::optional<FileFailure> failure = ReadWholeFile(path, LargestSettingsFile, bytes, &owner)) {
        error = failure->number == EFBIG
            ? QStringLiteral("it is larger than %1 MB").arg(LargestSettingsFile / (1024 * 1024))
            : failure->description;
        return std::nullopt;
    }
    // Run by another user (root through sudo, say): their file is neither shown nor written.
    if (owner != ::geteuid()) {
        error = QStringLiteral("it belongs to the user %1, not to %2").arg(UserName(owner), UserName(::geteuid()));
        return std::nullopt;
    }
    if (const std::optional<QString> why = OthersMayChange(path)) {
        error = QStringLiteral("it %1, so others could change the settings").arg(*why);
        return std::nullopt;
    }
    return bytes;
}

} // namespace

IniSettingsStore::IniSettingsStore(const QString& filePath, QStringList rescuePaths)
    : path_(filePath), rescuePaths_(std::move(rescuePaths))
{
    if (const std::optional<QByteArray> bytes = ReadBytes(path_, readError_)) {
        seen_ = *bytes;
        file_ = IniFile::FromBytes(seen_);
    }
}

QString IniSettingsStore::UserFilePath()
{
    return QDir(XdgBaseFolder("XDG_CONFIG_HOME", QStringLiteral(".config")))
        .filePath(QStringLiteral("Veltrane 2/Veltrane 2.ini"));
}

QStringList IniSettingsStore::UserRescuePaths()
{
    const QString name = QStringLiteral("Veltrane 2/Rescued settings.ini");
    QStringList paths{QDir(XdgBaseFolder("XDG_STATE_HOME", QStringLiteral(".local/state"))).filePath(name)};
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime))
        paths << QDir(runtime).filePath(name);
    return paths;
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
        flushError_ = QStringLiteral("%1 could not be read at start-up (%2), so it is left as it is")
                          .arg(QDir::toNativeSeparators(path_), readError_);
        return false;
    }
    QString error;
    const std::optional<QByteArray> onDisk = ReadBytes(path_, error);
    if (!onDisk) {
        flushError_ = QStringLiteral("%1 can no longer be read (%2)").arg(QDir::toNativeSeparators(path_), error);
        return false;
    }
    // Edited by hand while the program ran: the person's lines stay, this run's writes go over them.
    if (*onDisk != seen_) {
        file_ = IniFile::FromBytes(*onDisk);
        for (const PendingWrite& write : unsaved_)
            file_.SetValue(write.section, write.key, write.text);
    }
    seen_ = *onDisk;
    if (file_.Modified() || !takenBack_.isEmpty()) {
        const QByteArray bytes = file_.ToBytes();
        if (!Save(bytes))
            return false;
        file_.MarkSaved();
        seen_ = bytes;
    }
    unsaved_.clear();
    if (!takenBack_.isEmpty()) { // the file holds it now
        QFile::remove(takenBack_);
        takenBack_.clear();
    }
    return true;
}

bool IniSettingsStore::Save(const QByteArray& bytes)
{
    // A settings file kept elsewhere and linked here is written where it is.
    std::optional<FileFailure> failure = MakePrivateFolder(QFileInfo(path_).absolutePath());
    if (!failure)
        failure = WriteWholeFile(path_, bytes, LinkAtName::WriteTarget);
    if (!failure)
        return true;
    flushError_ = QStringLiteral("%1 (%2)").arg(failure->description, QDir::toNativeSeparators(failure->path));
    return false;
}

QString IniSettingsStore::WriteProblem() const
{
    if (!Readable())
        return {}; // its notice says already that the file is left as it is
    const QString folder = QFileInfo(path_).absolutePath();
    std::optional<FileFailure> failure = MakePrivateFolder(folder);
    if (!failure)
        failure = ProbeWritableFolder(folder, seen_.size());
    if (!failure)
        return {};
    return QStringLiteral("%1 (%2)").arg(failure->description, QDir::toNativeSeparators(folder));
}

QString IniSettingsStore::KeepRescueCopy()
{
    if (!Readable())
        return {};
    const QByteArray bytes = file_.ToBytes();
    for (const QString& path : std::as_const(rescuePaths_)) {
        // An earlier run's copy that was not taken back stays as it is; the one this run
        // began from is this run's to write again.
        const QString folder = QFileInfo(path).absolutePath();
        if ((QFileInfo::exists(path) && path != takenBack_) || OthersMayChange(folder) || MakePrivateFolder(folder) ||
            WriteWholeFile(path, bytes))
            continue;
        return path;
    }
    return {};
}

std::optional<RescuedSettings> IniSettingsStore::RescuedCopy() const
{
    for (const QString& path : rescuePaths_) {
        // A copy that someone else could have put there is not offered.
        const QFileInfo copy(path);
        if (copy.isFile() && !copy.isSymLink() && !OthersMayChange(copy.absolutePath()) && !OthersMayChange(path))
            return RescuedSettings{path, copy.lastModified()};
    }
    return std::nullopt;
}

bool IniSettingsStore::TakeBackRescuedCopy(QString& notWritten)
{
    notWritten.clear();
    const std::optional<RescuedSettings> copy = RescuedCopy();
    if (!copy) {
        notWritten = QStringLiteral("there is no copy");
        return false;
    }
    if (!Readable()) {
        notWritten = readError_;
        return false;
    }
    QByteArray bytes;
    if (const std::optional<FileFailure> failure = ReadWholeFile(copy->path, LargestSettingsFile, bytes)) {
        notWritten = QStringLiteral("%1 (%2)").arg(failure->description, QDir::toNativeSeparators(failure->path));
        return false;
    }
    // The run goes on from the copy whether or not the file can be written now.
    file_ = IniFile::FromBytes(bytes);
    unsaved_.clear();
    takenBack_ = copy->path;
    if (!Save(bytes)) {
        notWritten = flushError_;
        return true;
    }
    seen_ = bytes;
    QFile::remove(takenBack_);
    takenBack_.clear();
    return true;
}
