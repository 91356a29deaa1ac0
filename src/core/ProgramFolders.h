#pragma once

#include <QProcessEnvironment>
#include <QString>

// Where the program keeps what it writes. A program folder the user can write (the
// run folder, an install under ~/.local) holds the logbook's Logs folder, and the
// scratch files go to the current directory. A system install's folder cannot be
// written, so the logbook goes to the user's data folder and the scratch files to
// the user's cache folder.
struct ProgramFolders {
    QString logbook; // the folder that holds Logs/
    QString scratch; // LogBook.rtf, VeltraneTable.rtf; empty for the current directory
};

// The folders for a program folder that the user can or cannot write.
ProgramFolders FoldersFor(const QString& programFolder, bool writable, const QProcessEnvironment& environment);

// The user's own data folder, where the logbook goes when the program folder cannot
// be written or holds a logbook that others may change.
QString UserDataFolder(const QProcessEnvironment& environment);
// The sound of an overdue safety alarm: UrgentAlarm.Wav beside the executable,
// found there whatever the current folder is.
QString UrgentSoundFile(const QString& programFolder);

// The path of a scratch file in its folder, the folder made first when it is missing.
QString PrepareScratchFile(const QString& scratchFolder, const QString& name);

// Whether executable is a system install's program (installedExecutable; empty for an
// install of another kind). Its folder is never written then, not even by root, who can
// write every folder: the logbook and scratch files go to the user's folders.
bool IsSystemInstall(const QString& executable, const QString& installedExecutable);

// A system install's launcher (/usr/bin/veltrane) when this executable is the one it
// starts, so that the start-up entry names the launcher; empty otherwise.
QString LauncherOf(const QString& executable, const QString& installedExecutable, const QString& launcher);
