#include "ui/widgets/Twips.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// A line of the layout's own words, and its size in the font the layout is drawn for.
const QString ReferenceText = QStringLiteral("Timer (Interval) Expires Status");
constexpr double ReferenceWidth = 183.0;
constexpr double ReferenceHeight = 14.0;
constexpr double ReferencePoints = 9;
// The same font comes out a little wider on one desktop than another (hinting, rounding): not a larger font.
constexpr double SameFont = 1.03;

int Times(int length, double scale) { return static_cast<int>(std::lround(length * scale)); }

QRect Times(const QRect& place, double scale)
{
    return {Times(place.x(), scale), Times(place.y(), scale), Times(place.width(), scale),
            Times(place.height(), scale)};
}

QSize Times(const QSize& size, double scale)
{
    const auto limit = [scale](int length) { return length >= QWIDGETSIZE_MAX ? length : Times(length, scale); };
    return {limit(size.width()), limit(size.height())};
}

void ScaleLimits(QWidget* widget, double scale)
{
    const QSize least = widget->minimumSize();
    const QSize most = widget->maximumSize();
    widget->setMinimumSize(0, 0);
    widget->setMaximumSize(Times(most, scale));
    widget->setMinimumSize(Times(least, scale));
}

// A frame that holds controls placed by hand, as a panel does.
bool PlainFrame(const QWidget* widget)
{
    const char* kind = widget->metaObject()->className();
    return !widget->layout() &&
        (qstrcmp(kind, "QWidget") == 0 || qstrcmp(kind, "QFrame") == 0 || qstrcmp(kind, "QGroupBox") == 0);
}

void ScaleControlsOn(QWidget* parent, double scale)
{
    for (QWidget* control : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control->isWindow() || (parent->layout() && parent->layout()->indexOf(control) >= 0))
            continue;
        ScaleLimits(control, scale);
        control->setGeometry(Times(control->geometry(), scale));
        if (PlainFrame(control))
            ScaleControlsOn(control, scale);
    }
}

} // namespace

double LayoutScale()
{
    const QFontMetricsF metrics(QApplication::font());
    const double scale =
        std::max(metrics.horizontalAdvance(ReferenceText) / ReferenceWidth, metrics.height() / ReferenceHeight);
    return scale <= SameFont ? 1.0 : scale;
}

int Scaled(int pixels) { return Times(pixels, LayoutScale()); }

QRect Scaled(const QRect& place) { return Times(place, LayoutScale()); }

double LayoutPoints(double points)
{
    const QFont font = QApplication::font();
    const double desktop =
        font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF(); // a font set in pixels
    return points * std::max(1.0, desktop / ReferencePoints);
}

void ScaleLayout(QWidget* container)
{
    const double scale = LayoutScale();
    if (scale == 1.0)
        return;
    ScaleLimits(container, scale);
    container->resize(Times(container->size(), scale));
    ScaleControlsOn(container, scale);
}
