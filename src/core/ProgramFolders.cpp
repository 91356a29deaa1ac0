#include "core/ProgramFolders.h"

#include "platform/files/Files.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString FolderName = QStringLiteral("Veltrane 2");

// An XDG base folder: the variable when it names an absolute path, otherwise the
// default under the home folder (a relative value is to be ignored).
QString BaseFolder(const QProcessEnvironment& environment, const QString& variable, const QString& underHome)
{
    const QString value = environment.value(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return value;
    const QString home = environment.value(QStringLiteral("HOME"), QDir::homePath());
    return QDir(home).filePath(underHome);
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
        QDir(BaseFolder(environment, QStringLiteral("XDG_DATA_HOME"), QStringLiteral(".local/share")))
            .filePath(FolderName),
        QDir(BaseFolder(environment, QStringLiteral("XDG_CACHE_HOME"), QStringLiteral(".cache"))).filePath(FolderName)};
}

QString PrepareScratchFile(const QString& scratchFolder, const QString& name)
{
    if (scratchFolder.isEmpty())
        return name;
    MakePrivateFolder(scratchFolder); // a failure shows when the file is written
    return QDir(scratchFolder).filePath(name);
}

QString LauncherOf(const QString& executable, const QString& installedExecutable, const QString& launcher)
{
    const QString running = QFileInfo(executable).canonicalFilePath();
    if (launcher.isEmpty() || running.isEmpty() || !QFileInfo(launcher).isExecutable() ||
        running != QFileInfo(installedExecutable).canonicalFilePath())
        return QString();
    return launcher;
}
