/*
 * Places windows by their index on a grid, holds each one inside the area by clamping, and
 * searches the area for an unused spot only when the clamped one is already taken.
 */
#include "ui/alarms/RingingPlaces.h"

#include <algorithm>
#include <optional>

namespace {

std::optional<QPoint> FirstFreePlace(const QList<QPoint>& taken, const QRect& area, int right, int bottom, int step)
{
    for (int y = area.top(); y <= bottom; y += step)
        for (int x = area.left(); x <= right; x += step)
            if (!taken.contains(QPoint(x, y)))
                return QPoint(x, y);
    return std::nullopt;
}

} // namespace

QList<QPoint> RingingPlaces(int count, QSize window, const QRect& area, int step)
{
    const int width = std::max(window.width(), 1);
    const int height = std::max(window.height(), 1);
    step = std::max(step, 1);
    const int columns = std::clamp(area.width() / width, 1, 2);
    const int rows = std::clamp(area.height() / height, 1, 3);
    const int cells = columns * rows;
    // QRect's right() is left + width - 1, hence the + 1; an area narrower than a window gives its
    // left edge.
    const int right = std::max(area.left(), area.right() + 1 - width);
    const int bottom = std::max(area.top(), area.bottom() + 1 - height);

    QList<QPoint> places;
    for (int k = 0; k < count; ++k) {
        const int cell = k % cells;
        const int round = k / cells;
        // With 2 columns, 3 rows and step 24, k = 7 gives cell 1, round 1: one width plus 24
        // across, 24 down, unless clamped.
        QPoint place(std::min(area.left() + (cell % columns) * width + round * step, right),
                     std::min(area.top() + (cell / columns) * height + round * step, bottom));
        if (places.contains(place))
            place = FirstFreePlace(places, area, right, bottom, step).value_or(place);
        places.append(place);
    }
    return places;
}
