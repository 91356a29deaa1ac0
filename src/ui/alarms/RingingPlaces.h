#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where count ringing windows of the given outer size go on the available area:
// a grid two wide and three high from its top left corner, as far as the area
// holds it; each further round of the grid moved by step to the right and
// down, so that every window shows. Every window lies wholly on the area when
// it is at least one window large, and no two lie exactly on one another.
QList<QPoint> RingingPlaces(int count, QSize window, const QRect& area, int step);
