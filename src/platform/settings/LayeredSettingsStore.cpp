/*
 * Answers each setting from two layers: the user's store passed in, and a system-wide INI file
 * read once in the constructor. That file supplies values for keys the user's store lacks, and its
 * [Locked] section names keys whose user values are ignored. Reading goes from checks of owner and
 * mode through parsing to the set of locks, which lookups and writes consult first. A file that is
 * refused or cannot be read leaves the system layer and the locks empty, so the user's store alone
 * decides. Saving is left to the user's store.
 */
#include "platform/settings/LayeredSettingsStore.h"

#include "platform/files/Files.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString LockSection = QStringLiteral("Locked");
// Far more than any settings file holds; a larger one is not ours to read.
constexpr qint64 LargestSettingsFile = 1024 * 1024;

// Locks are stored and looked up in this one form: "General/LogOn" and "GENERAL/logon" both become
// "general/logon".
QString LockName(const QString& section, const QString& key) { return (section + u'/' + key).toLower(); }

// Why the file or folder at path is not to be trusted, being one that others than
// root and the user can change; empty when it is not. Its values name the program
// every desk starts for an overdue alarm.
QString Untrusted(const QString& path, const QString& what)
{
    struct stat status {};
    // stat follows links, so the owner and mode judged are those of the link's target.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return QString(); // reading it says what is wrong
    if (status.st_uid != 0 && status.st_uid != ::geteuid())
        return QStringLiteral("%1 belongs to the user %2, not to root").arg(what, UserName(status.st_uid));
    // The mode is shown in octal, padded to four digits: permissions 0666 read as "0666".
    if ((status.st_mode & S_IWOTH) != 0)
        return QStringLiteral("every user can change %1 (its mode is %2)")
            .arg(what, QStringLiteral("%1").arg(status.st_mode & 07777, 4, 8, QLatin1Char('0')));
    return QString();
}

} // namespace

// The user's store is held by reference, so it must outlive this object.
LayeredSettingsStore::LayeredSettingsStore(SettingsStore& user, const QString& systemFilePath)
    : user_(user), systemPath_(systemFilePath)
{
    if (!systemPath_.isEmpty())
        ReadSystemFile();
}

QString LayeredSettingsStore::SystemFilePath()
{
    QString folders = qEnvironmentVariable("XDG_CONFIG_DIRS");
    if (folders.isEmpty())
        folders = QStringLiteral("/etc/xdg");
    for (const QString& folder : folders.split(u':', Qt::SkipEmptyParts)) {
        if (!QDir::isAbsolutePath(folder)) // to be ignored, as the base folders' rules say
            continue;
        const QString path = QDir(folder).filePath(QStringLiteral("Veltrane 2/Veltrane 2.ini"));
        const QFileInfo file(path);
        // A link whose target is missing still counts as found, so a broken set-up is not passed
        // over for a later folder.
        if (file.exists() || file.isSymLink())
            return path;
    }
    return QString();
}

void LayeredSettingsStore::ReadSystemFile()
{
    const QString shown = QDir::toNativeSeparators(systemPath_);
    // The folder is checked as well as the file, because whoever can write to the folder can put
    // another file in its place.
    QString untrusted = Untrusted(QFileInfo(systemPath_).absolutePath(), QStringLiteral("its folder"));
    if (untrusted.isEmpty())
        untrusted = Untrusted(systemPath_, QStringLiteral("it"));
    if (!untrusted.isEmpty()) {
        problems_ << QStringLiteral("The system-wide settings file %1 is not used: %2.").arg(shown, untrusted);
        return;
    }
    QByteArray bytes;
    if (const std::optional<FileFailure> failure = ReadWholeFile(systemPath_, LargestSettingsFile, bytes)) {
        const QString why = failure->number == EFBIG
            ? QStringLiteral("it is larger than %1 MB").arg(LargestSettingsFile / (1024 * 1024))
            : failure->description;
        problems_ << QStringLiteral("The system-wide settings file %1 could not be read (%2): its defaults and "
                                    "locks are not used.")
                         .arg(shown, why);
        return;
    }
    system_ = IniFile::FromBytes(bytes);
    for (const QString& problem : system_.Problems())
        problems_ << QStringLiteral("In the system-wide settings file %1: %2").arg(shown, problem);
    ReadLocks();
}

void LayeredSettingsStore::ReadLocks()
{
    for (const QString& entry : system_.Keys(LockSection)) {
        // The first slash divides the name: "General/LogOn" has it at 7, giving section "General"
        // and key "LogOn". Without a slash the index is -1 and both parts would be the whole
        // entry, hence the test for slash < 0.
        const qsizetype slash = entry.indexOf(u'/');
        const QString section = entry.left(slash).trimmed();
        const QString key = entry.mid(slash + 1).trimmed();
        if (slash < 0 || section.isEmpty() || key.isEmpty()) {
            problems_ << QStringLiteral("In the system-wide settings file %1: [%2] %3 names no key as Section/Key")
                             .arg(QDir::toNativeSeparators(systemPath_), LockSection, entry);
            continue;
        }
        // Any value but 0 locks: a centre that wrote "yes" or "true" means it.
        if (system_.Value(LockSection, entry).value_or(QString()).trimmed() != QLatin1String("0"))
            locked_.insert(LockName(section, key));
    }
}

bool LayeredSettingsStore::Locked(const QString& section, const QString& key) const
{
    return locked_.contains(LockName(section, key));
}

bool LayeredSettingsStore::Contains(const QString& section, const QString& key) const
{
    // A locked key that the system file gives no value counts as missing even if the user's file
    // has it, and Read then returns the caller's default.
    if (Locked(section, key))
        return system_.Value(section, key).has_value();
    return user_.Contains(section, key) || system_.Value(section, key).has_value();
}

QString LayeredSettingsStore::Read(const QString& section, const QString& key, const QString& defaultText) const
{
    if (!Locked(section, key) && user_.Contains(section, key))
        return user_.Read(section, key, defaultText);
    return system_.Value(section, key).value_or(defaultText);
}

void LayeredSettingsStore::Write(const QString& section, const QString& key, const QString& text)
{
    if (Locked(section, key))
        return;
    // Only a key the user's store lacks is skipped. If the user has "1" and the system "0",
    // writing "0" must go through, or the old "1" would stay in force. A key missing from both is
    // written, since no value compares unequal to any text.
    if (!user_.Contains(section, key) && system_.Value(section, key) == text)
        return;
    user_.Write(section, key, text);
}

bool LayeredSettingsStore::Flush() { return user_.Flush(); }

QString LayeredSettingsStore::FlushError() const { return user_.FlushError(); }

QStringList LayeredSettingsStore::Problems() const { return problems_ + user_.Problems(); }
