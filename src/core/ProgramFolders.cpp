#include "core/ProgramFolders.h"

#include "platform/files/Files.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString FolderName = QStringLiteral("Veltrane 2");

// An XDG base folder: the variable when it names an absolute path, otherwise the
// default under the home folder (a relative value is to be ignored), which the
// user database gives when HOME is not set.
QString BaseFolder(const QProcessEnvironment& environment, const QString& variable, const QString& underHome)
{
    const QString value = environment.value(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return value;
    return QDir(HomeFolder(environment.value(QStringLiteral("HOME")))).filePath(underHome);
}

} // namespace

QString UrgentSoundFile(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("UrgentAlarm.Wav"));
}

ProgramFolders FoldersFor(const QString& programFolder, bool writable, const QProcessEnvironment& environment)
{
    if (writable)
        return {programFolder, QString()};
    return {
        UserDataFolder(environment),
        QDir(BaseFolder(environment, QStringLiteral("XDG_CACHE_HOME"), QStringLiteral(".cache"))).filePath(FolderName)};
}

QString UserDataFolder(const QProcessEnvironment& environment)
{
    return QDir(BaseFolder(environment, QStringLiteral("XDG_DATA_HOME"), QStringLiteral(".local/share")))
        .filePath(FolderName);
}

QString PrepareScratchFile(const QString& scratchFolder, const QString& name)
{
    if (scratchFolder.isEmpty())
        return name;
    MakePrivateFolder(scratchFolder); // a failure shows when the file is written
    return QDir(scratchFolder).filePath(name);
}

bool IsSystemInstall(const QString& executable, const QString& installedExecutable)
{
    const QString running = QFileInfo(executable).canonicalFilePath();
    return !installedExecutable.isEmpty() && !running.isEmpty() &&
        running == QFileInfo(installedExecutable).canonicalFilePath();
}

QString LauncherOf(const QString& executable, const QString& installedExecutable, const QString& launcher)
{
    const QString running = QFileInfo(executable).canonicalFilePath();
    if (launcher.isEmpty() || running.isEmpty() || !QFileInfo(launcher).isExecutable() ||
        running != QFileInfo(installedExecutable).canonicalFilePath())
        return QString();
    return launcher;
}
