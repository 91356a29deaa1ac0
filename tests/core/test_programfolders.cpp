/*
 * Checks where the program keeps its logbook and scratch files, and which copy of the program
 * counts as the installed one. The folder choice is tested as a function of the program's folder,
 * whether it can be written to, and a given environment, so no real home folder is touched. The
 * scratch file, install and launcher tests work on real files in temporary folders, where files
 * are added and removed between checks, so the order of those steps matters.
 */
#include "core/ProgramFolders.h"
#include "support/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

namespace {

// Builds an environment from "NAME=value" texts, starting empty and not from the process's own.
// The split is at the first equals sign, so "XDG_DATA_HOME=" sets an empty value, which differs
// from leaving the variable out.
QProcessEnvironment Environment(const QStringList& variables)
{
    QProcessEnvironment environment;
    for (const QString& variable : variables)
        environment.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    return environment;
}

// Creates or overwrites a small script that its owner may run. True only if opening, writing and
// setting the permissions all succeed; the file is closed when the function returns.
bool MakeExecutable(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("#!/bin/sh\n") > 0 &&
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

class TestProgramFolders : public QObject {
    Q_OBJECT
private slots:
    void logbookAndScratchFolders_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("logbook");
        QTest::addColumn<QString>("scratch");
        const QStringList xdg{"HOME=/home/op", "XDG_DATA_HOME=/data/op", "XDG_CACHE_HOME=/cache/op"};
        // An empty scratch folder stands for the current directory. The XDG variables are set but
        // have no effect while the program's folder can be written to.
        QTest::newRow("writable: beside the program, scratch in the current directory")
            << true << xdg << "/opt/veltrane" << QString();
        QTest::newRow("not writable: the XDG folders") << false << xdg << "/data/op/Veltrane 2"
                                                       << "/cache/op/Veltrane 2";
        QTest::newRow("not writable, XDG unset: under the home folder")
            << false << QStringList{"HOME=/home/op"} << "/home/op/.local/share/Veltrane 2"
            << "/home/op/.cache/Veltrane 2";
        QTest::newRow("not writable, XDG empty: under the home folder")
            << false << QStringList{"HOME=/home/op", "XDG_DATA_HOME=", "XDG_CACHE_HOME="}
            << "/home/op/.local/share/Veltrane 2"
            << "/home/op/.cache/Veltrane 2";
        // Looked up for the user who runs the test, so the expected paths hold on whichever
        // machine it runs.
        const QString databaseHome = QFile::decodeName(::getpwuid(::getuid())->pw_dir);
        QTest::newRow("not writable, HOME unset: the user database's home")
            << false << QStringList() << databaseHome + "/.local/share/Veltrane 2"
            << databaseHome + "/.cache/Veltrane 2";
        // A relative HOME would depend on the current directory, so it is treated as if it were
        // unset.
        QTest::newRow("not writable, HOME relative: the user database's home")
            << false << QStringList{"HOME=op"} << databaseHome + "/.local/share/Veltrane 2"
            << databaseHome + "/.cache/Veltrane 2";
        QTest::newRow("not writable, XDG relative: ignored")
            << false << QStringList{"HOME=/home/op", "XDG_DATA_HOME=data", "XDG_CACHE_HOME=cache"}
            << "/home/op/.local/share/Veltrane 2"
            << "/home/op/.cache/Veltrane 2";
    }

    void logbookAndScratchFolders()
    {
        QFETCH(bool, writable);
        QFETCH(QStringList, environment);
        QFETCH(QString, logbook);
        QFETCH(QString, scratch);
        // Only the environment handed in counts, not the process's own HOME.
        const ScopedEnvironment noHome("HOME", QByteArray());
        // The paths need not exist: nothing is created here, only the names are worked out.
        const ProgramFolders folders = FoldersFor(QStringLiteral("/opt/veltrane"), writable, Environment(environment));
        QCOMPARE(folders.logbook, logbook);
        QCOMPARE(folders.scratch, scratch);
    }

    void scratchFileInTheCurrentDirectoryOrItsFolder()
    {
        // With no folder the bare file name comes back, which resolves against the current
        // directory.
        QCOMPARE(PrepareScratchFile(QString(), QStringLiteral("LogBook.rtf")), QStringLiteral("LogBook.rtf"));
        QTemporaryDir home;
        // Neither .cache nor the folder inside it exists yet, so both have to be created before
        // the path is handed back.
        const QString folder = home.filePath(QStringLiteral(".cache/Veltrane 2"));
        QCOMPARE(PrepareScratchFile(folder, QStringLiteral("VeltraneTable.rtf")),
                 folder + QStringLiteral("/VeltraneTable.rtf"));
        QVERIFY(QFileInfo(folder).isDir());
    }

    // A system install's folder is written by nobody, root included; any other copy
    // of the program keeps its files beside it where it can.
    void aSystemInstallIsTheInstalledProgramOnly()
    {
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("lib/veltrane")));
        const QString installed = root.filePath(QStringLiteral("lib/veltrane/veltrane"));
        const QString other = root.filePath(QStringLiteral("veltrane"));
        QVERIFY(MakeExecutable(installed) && MakeExecutable(other));
        QVERIFY(QFileInfo(QFileInfo(installed).path()).isWritable()); // as root finds it

        QVERIFY(IsSystemInstall(installed, installed));
        // A detour through ".." names the same file, so comparing the paths as texts would fail
        // here.
        QVERIFY(IsSystemInstall(root.filePath(QStringLiteral("lib/veltrane/../veltrane/veltrane")), installed));
        // A symbolic link to the installed program counts as the installed program too.
        QVERIFY(QFile::link(installed, root.filePath(QStringLiteral("linked"))));
        QVERIFY(IsSystemInstall(root.filePath(QStringLiteral("linked")), installed));
        QVERIFY(!IsSystemInstall(other, installed));     // a copy elsewhere, such as the run folder
        QVERIFY(!IsSystemInstall(installed, QString())); // a build that is no system install
        // Has to come after the checks above, which need the installed file in place.
        QVERIFY(QFile::remove(installed));
        QVERIFY(!IsSystemInstall(other, installed)); // nothing at the installed place
    }

    void launcherOnlyForTheExecutableItStarts()
    {
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("lib/veltrane")) &&
                QDir(root.path()).mkpath(QStringLiteral("bin")));
        const QString installed = root.filePath(QStringLiteral("lib/veltrane/veltrane"));
        const QString launcher = root.filePath(QStringLiteral("bin/veltrane"));
        const QString other = root.filePath(QStringLiteral("veltrane"));
        // All three files must exist and be executable at first; the steps below then take away
        // one at a time.
        QVERIFY(MakeExecutable(installed) && MakeExecutable(launcher) && MakeExecutable(other));

        QCOMPARE(LauncherOf(installed, installed, launcher), launcher);
        // The same file reached through another path is still the installed program.
        QCOMPARE(LauncherOf(root.filePath(QStringLiteral("lib/veltrane/../veltrane/veltrane")), installed, launcher),
                 launcher);
        QCOMPARE(LauncherOf(other, installed, launcher), QString()); // a copy elsewhere starts itself
        // An empty launcher path gives an empty answer even for the installed program.
        QCOMPARE(LauncherOf(installed, installed, QString()), QString());
        QVERIFY(QFile::remove(launcher));
        QCOMPARE(LauncherOf(installed, installed, launcher), QString()); // no launcher installed
        // The launcher is put back so that the missing program is the only reason for the empty
        // answer below.
        QVERIFY(MakeExecutable(launcher) && QFile::remove(installed));
        QCOMPARE(LauncherOf(installed, installed, launcher), QString()); // nothing at the installed place
    }
};

// Creates the kind of application object that fits the Qt modules in use.
QTEST_MAIN(TestProgramFolders)
#include "test_programfolders.moc"
