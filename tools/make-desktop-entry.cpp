// make-desktop-entry: the applications menu's entry for an installed program, made
// from the entry in resources/ with TryExec, Exec and Path pointing at the program. Exec is
// quoted the way the autostart entry quotes it.
// Usage: make-desktop-entry SOURCE.desktop PROGRAM OUTPUT.desktop

#include "platform/desktop/XdgAutostart.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: make-desktop-entry SOURCE.desktop PROGRAM OUTPUT.desktop\n");
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "make-desktop-entry: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString program = QString::fromLocal8Bit(argv[2]);
    QString entry;
    QTextStream lines(&source);
    for (QString line; lines.readLineInto(&line);) {
        if (line.startsWith(QLatin1String("Path=")) || line.startsWith(QLatin1String("TryExec=")))
            continue;
        if (line.startsWith(QLatin1String("Exec="))) {
            // Once the program is removed, a menu that still has the entry leaves it out.
            entry += QStringLiteral("TryExec=") + EscapeStringValue(program) + QLatin1Char('\n');
            entry += QStringLiteral("Exec=") + DesktopExecLine(program, {}) + QLatin1Char('\n');
            // Started in its own folder, where the default alarm sound is looked for.
            entry += QStringLiteral("Path=") + EscapeStringValue(QFileInfo(program).absolutePath()) + QLatin1Char('\n');
        } else {
            entry += line + QLatin1Char('\n');
        }
    }
    QSaveFile output(QString::fromLocal8Bit(argv[3]));
    if (!output.open(QIODevice::WriteOnly) || output.write(entry.toUtf8()) < 0 || !output.commit()) {
        std::fprintf(stderr, "make-desktop-entry: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
