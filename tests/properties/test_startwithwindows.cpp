/*
 * Lets ApplyStartWithWindows and XdgAutostart write and remove autostart entries in temporary
 * folders, then checks them in two ways. Some tests compare the entry's text line by line, quoting
 * included. Others have GLib's gio tool launch the entry and look for a marker file left by a
 * small shell script standing in for the program. The launching tests are skipped where gio is not
 * installed.
 */
#include "platform/desktop/XdgAutostart.h"
#include "properties/StartWithWindows.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A file that cannot be opened reads as empty, which lets a test poll for one that does not exist
// yet.
QString Read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// Gives the value of the first line that starts with the key and "=". Any further "=" stays in the
// value, and a key not found gives an empty string.
QString Line(const QString& text, const QString& key)
{
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    return QString();
}

} // namespace

class TestStartWithWindows : public QObject {
    Q_OBJECT
private slots:
    void checkedMakesTheEntryUncheckedRemovesIt()
    {
        QTemporaryDir config;
        const QString folder = QDir(config.path()).filePath(QStringLiteral("autostart"));
        XdgAutostart autostart(folder);
        const QString entry = autostart.EntryPath(QStringLiteral("Veltrane"));
        QCOMPARE(entry, folder + QStringLiteral("/Veltrane.desktop"));

        ApplyStartWithWindows(1, autostart, QStringLiteral("/opt/veltrane/veltrane"));
        const QString text = Read(entry);
        QVERIFY(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
        QCOMPARE(Line(text, QStringLiteral("Type")), QStringLiteral("Application"));
        QCOMPARE(Line(text, QStringLiteral("Name")), QStringLiteral("Veltrane"));
        // TryExec holds the bare path, while Exec is a command line and needs the quotes.
        QCOMPARE(Line(text, QStringLiteral("TryExec")), QStringLiteral("/opt/veltrane/veltrane"));
        QCOMPARE(Line(text, QStringLiteral("Exec")), QStringLiteral("\"/opt/veltrane/veltrane\""));
        // The program's own folder, which becomes its working directory when the entry is started.
        QCOMPARE(Line(text, QStringLiteral("Path")), QStringLiteral("/opt/veltrane"));

        ApplyStartWithWindows(0, autostart, QStringLiteral("/opt/veltrane/veltrane"));
        QVERIFY(!QFile::exists(entry));
        // Once more with nothing to remove: no complaint, nothing made.
        ApplyStartWithWindows(0, autostart, QStringLiteral("/opt/veltrane/veltrane"));
        QVERIFY(!QFile::exists(entry));
    }

    void targetIsTrimmedUnquotedAndEscaped_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/home/op/veltrane"
                               << "\"/home/op/veltrane\"";
        QTest::newRow("blanks around") << "  /home/op/veltrane  "
                                       << "\"/home/op/veltrane\"";
        QTest::newRow("quoted") << " \"/home/op/run dir/veltrane\" "
                                << "\"/home/op/run dir/veltrane\"";
        // A quote without a partner belongs to the name, so it is kept and escaped like any other
        // character.
        QTest::newRow("one quote only") << "\"/home/op/veltrane"
                                        << "\"\\\\\"/home/op/veltrane\"";
        // The file holds two backslashes before each "$" and backtick: reading the entry's string
        // halves them, and the one left escapes the character inside the quoted argument.
        QTest::newRow("dollar and backtick") << "/home/$USER/`x`/veltrane"
                                             << "\"/home/\\\\$USER/\\\\`x\\\\`/veltrane\"";
        // Started through the shell: GLib refuses a program path that holds "%".
        QTest::newRow("percent")
            << "/home/op/100%/veltrane"
            << "/bin/sh -c \"exec \\\\\"\\\\$0\\\\\" \\\\\"\\\\$@\\\\\"\" \"/home/op/100%%/veltrane\"";
        // One backslash becomes four, since the quoted argument doubles it and the entry's string
        // format doubles it again: 1, 2, 4.
        QTest::newRow("backslash") << "/home/op/a\\b/veltrane"
                                   << "\"/home/op/a\\\\\\\\b/veltrane\"";
    }
    void targetIsTrimmedUnquotedAndEscaped()
    {
        QFETCH(QString, target);
        QFETCH(QString, exec);
        QTemporaryDir config;
        XdgAutostart autostart(config.path());
        ApplyStartWithWindows(1, autostart, target);
        QCOMPARE(Line(Read(autostart.EntryPath(QStringLiteral("Veltrane"))), QStringLiteral("Exec")), exec);
    }

    // GLib's own reading of the entry (a GLib-based session starts it so) runs the
    // program from a folder of any name, in that folder.
    void glibStartsTheProgramFromAnyFolder_data()
    {
        QTest::addColumn<QString>("folderName");
        QTest::addColumn<QString>("argument");
        QTest::newRow("blanks") << "run dir" << QString();
        // In Exec a "%" starts a field code such as %f, so a literal one needs special treatment
        // to survive GLib's reading.
        QTest::newRow("percent") << "100% sure" << QString();
        QTest::newRow("percent and equals") << "a=b%20c" << QString();
        QTest::newRow("quotes") << "say \"hi\" 'now'" << QString();
        QTest::newRow("shell characters") << "$HOME `x` ; & | *" << QString();
        QTest::newRow("backslash") << "a\\b\\%" << QString();
        QTest::newRow("percent, with an argument") << "100%"
                                                   << "-x 50%";
        QTest::newRow("non-ASCII") << QStringLiteral("Z\u00FCrich \u2013 Nord") << QString();
    }
    void glibStartsTheProgramFromAnyFolder()
    {
        QFETCH(QString, folderName);
        QFETCH(QString, argument);
        const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
        if (gio.isEmpty())
            QSKIP("gio is missing (package libglib2.0-bin): GLib's reading of the entry is not tried");
        QTemporaryDir root;
        const QString folder = QDir(root.path()).filePath(folderName);
        QVERIFY(QDir().mkpath(folder));
        // The marker lies outside the oddly named folder, so its path can stand in single quotes
        // in the script even when the folder's name holds one.
        const QString marker = QDir(root.path()).filePath(QStringLiteral("started"));
        const QString program = QDir(folder).filePath(QStringLiteral("veltrane"));
        {
            // The block closes the script before it is launched; Linux refuses to execute a file
            // that is still open for writing.
            QFile script(program);
            QVERIFY(script.open(QIODevice::WriteOnly));
            // Records, one to a line, the path the script was started by, its working directory
            // and its arguments joined by blanks.
            script.write("#!/bin/sh\nprintf '%s\\n' \"$0\" \"$PWD\" \"$*\" > '" + marker.toUtf8() + "'\n");
        }
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        XdgAutostart autostart(QDir(root.path()).filePath(QStringLiteral("autostart")));
        QVERIFY(autostart.Create(QStringLiteral("StartUp"), QStringLiteral("Veltrane"), program, argument));

        QProcess launch;
        launch.start(gio, {QStringLiteral("launch"), autostart.EntryPath(QStringLiteral("Veltrane"))});
        // This waits for gio, not for the script, which may still be running afterwards.
        QVERIFY(launch.waitForFinished());
        QVERIFY2(launch.exitCode() == 0, launch.readAllStandardError().constData());
        // The shell creates the marker before printf fills it, so its existence alone would not
        // do; the closing newline shows that text has arrived.
        QTRY_VERIFY(Read(marker).endsWith(u'\n'));
        // For the row with an argument the third line is "-x 50%"; in the other rows it is empty.
        // This also shows that no "%" was lost or expanded on the way.
        QCOMPARE(Read(marker), program + u'\n' + folder + u'\n' + argument + u'\n');
    }

    // After the package is removed the entry stays in the user's folder: the
    // session, reading TryExec, passes over it instead of failing to start it.
    void anEntryWhoseProgramIsGoneIsPassedOver()
    {
        const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
        if (gio.isEmpty())
            QSKIP("gio is missing (package libglib2.0-bin): GLib's reading of the entry is not tried");
        QTemporaryDir root;
        const QString marker = QDir(root.path()).filePath(QStringLiteral("started"));
        const QString program = QDir(root.path()).filePath(QStringLiteral("100% veltrane"));
        {
            QFile script(program);
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\ntouch '" + marker.toUtf8() + "'\n");
        }
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        XdgAutostart autostart(QDir(root.path()).filePath(QStringLiteral("autostart")));
        ApplyStartWithWindows(1, autostart, program);
        const QString entry = autostart.EntryPath(QStringLiteral("Veltrane"));
        // The path stands here with its "%" single, unlike in Exec. Were it doubled, the session
        // would look for a program that does not exist.
        QCOMPARE(Line(Read(entry), QStringLiteral("TryExec")), program);

        QProcess launch;
        launch.start(gio, {QStringLiteral("launch"), entry});
        QVERIFY(launch.waitForFinished());
        QVERIFY2(launch.exitCode() == 0, launch.readAllStandardError().constData());
        // This first start proves that the entry works, so the refusal further down can only come
        // from the program being gone.
        QTRY_VERIFY(QFile::exists(marker));

        // With the old marker removed, one found at the end would have to come from a second
        // start.
        QVERIFY(QFile::remove(marker));
        QVERIFY(QFile::remove(program));
        launch.start(gio, {QStringLiteral("launch"), entry});
        QVERIFY(launch.waitForFinished());
        QVERIFY(launch.exitCode() != 0); // GLib does not take the entry as a program to start
        QVERIFY(!QFile::exists(marker));
    }

    void namesThatLeaveTheFolderMakeNothing_data()
    {
        QTest::addColumn<QString>("name");
        // Joined to the folder, this name would lead to an entry one level up, beside "autostart".
        QTest::newRow("parent") << "../Veltrane";
        QTest::newRow("hidden") << ".Veltrane";
        QTest::newRow("empty") << "";
    }
    void namesThatLeaveTheFolderMakeNothing()
    {
        QFETCH(QString, name);
        QTemporaryDir config;
        const QString folder = QDir(config.path()).filePath(QStringLiteral("autostart"));
        XdgAutostart autostart(folder);
        QVERIFY(!autostart.Create(QStringLiteral("StartUp"), name, QStringLiteral("/bin/true"), QString()));
        QVERIFY(!autostart.Remove(QStringLiteral("StartUp"), name));
        // The listing takes in hidden names and the level above the autostart folder, so it would
        // show a stray entry and even the folder itself: a refused name must not create that
        // either.
        QCOMPARE(QDir(config.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{});
    }

    void folderThatCannotBeMadeFailsQuietly()
    {
        QTemporaryDir config;
        const QString blocker = QDir(config.path()).filePath(QStringLiteral("file"));
        // The temporary QFile creates an empty file and closes it at the end of the statement. A
        // path that goes through a plain file cannot be made into a folder.
        QFile(blocker).open(QIODevice::WriteOnly);
        XdgAutostart autostart(blocker + QStringLiteral("/autostart"));
        QVERIFY(!autostart.Create(QStringLiteral("StartUp"), QStringLiteral("Veltrane"), QStringLiteral("/bin/true"),
                                  QString()));
        // Nothing is returned here; the caller sees the failure only by the entry not being there.
        ApplyStartWithWindows(1, autostart, QStringLiteral("/bin/true"));
        QVERIFY(!QFile::exists(autostart.EntryPath(QStringLiteral("Veltrane"))));
    }

    void userFolderFollowsXdgConfigHome()
    {
        QTemporaryDir config;
        const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        const QString folder = XdgAutostart::UserFolder();
        // Done before the comparison, because a failed QCOMPARE returns at once and would leave
        // later tests with the temporary folder. A variable that was unset comes back empty, which
        // the XDG rules treat the same way.
        qputenv("XDG_CONFIG_HOME", previous);
        QCOMPARE(folder, config.path() + QStringLiteral("/autostart"));
    }
};

QTEST_GUILESS_MAIN(TestStartWithWindows)
#include "test_startwithwindows.moc"
