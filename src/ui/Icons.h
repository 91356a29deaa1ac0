#pragma once

#include <QPixmap>

// The program's own pictures, drawn rather than shipped.
QPixmap PinIcon(bool pinned); // stay on top / don't stay on top
QPixmap HelpIcon();
QPixmap ClockLogo(int size);
