// make-icon: writes the program's icon, the one its windows show, as a PNG
// file for the desktop's menus.
// Usage: make-icon OUTPUT.png

#include "ui/Icons.h"

#include <QGuiApplication>
#include <QPixmap>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-icon OUTPUT.png\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    if (!ClockLogo(128).save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "make-icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
