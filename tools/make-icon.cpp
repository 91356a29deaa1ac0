// make-icon: draws the program's icon, the one its windows show, in each size of
// the desktop's hicolor icon theme: FOLDER/<N>x<N>/apps/veltrane.png. The build
// draws the installed icons with it.
// Usage: make-icon FOLDER

#include "ui/widgets/Icons.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-icon FOLDER\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString apps = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        if (!QDir().mkpath(apps) || !ClockLogo(size).save(apps + QStringLiteral("/veltrane.png"), "PNG")) {
            std::fprintf(stderr, "make-icon: cannot write into %s\n", qPrintable(apps));
            return 1;
        }
    }
    return 0;
}
