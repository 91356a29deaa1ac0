#include "platform/desktop/XdgAutostart.h"

#include "platform/files/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString EscapeStringValue(const QString& text)
{
    QString escaped;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            escaped += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            escaped += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            escaped += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            escaped += QStringLiteral("\\r");
        else
            escaped += c;
    }
    return escaped;
}

QString DesktopExecArgument(const QString& argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%')) // a field code otherwise
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return EscapeStringValue(quoted);
}

QString DesktopExecLine(const QString& program, const QStringList& arguments)
{
    // GLib looks the program up before it expands "%%", and so refuses a path
    // that holds "%"; the shell, which it finds, starts that path instead.
    QString line = program.contains(QLatin1Char('%'))
        ? QStringLiteral("/bin/sh -c ") + DesktopExecArgument(QStringLiteral("exec \"$0\" \"$@\"")) + QLatin1Char(' ')
        : QString();
    line += DesktopExecArgument(program);
    for (const QString& argument : arguments)
        line += QLatin1Char(' ') + DesktopExecArgument(argument);
    return line;
}

XdgAutostart::XdgAutostart(QString folder) : folder_(std::move(folder)) {}

QString XdgAutostart::UserFolder()
{
    return QDir(XdgBaseFolder("XDG_CONFIG_HOME", QStringLiteral(".config"))).filePath(QStringLiteral("autostart"));
}

QString XdgAutostart::EntryPath(const QString& name) const
{
    return QDir(folder_).filePath(name + QStringLiteral(".desktop"));
}

bool XdgAutostart::Create(const QString&, const QString& name, const QString& target, const QString& arguments)
{
    // A name that would lead out of the folder makes no entry.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')) ||
        MakePrivateFolder(folder_))
        return false;
    const QString exec = DesktopExecLine(target, arguments.isEmpty() ? QStringList() : QStringList{arguments});
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=") + EscapeStringValue(name) +
        // Once the program is removed, the session skips the entry instead of failing to start it.
        QStringLiteral("\nTryExec=") + EscapeStringValue(target) + QStringLiteral("\nExec=") +
        exec
        // Started in its own folder, where a relative sound path is looked for.
        + QStringLiteral("\nPath=") + EscapeStringValue(QFileInfo(target).absolutePath()) +
        QStringLiteral("\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");
    return !WriteWholeFile(EntryPath(name), text.toUtf8());
}

bool XdgAutostart::Remove(const QString&, const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
        return false;
    return QFile::remove(EntryPath(name));
}
