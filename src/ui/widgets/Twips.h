#pragma once

#include <QRect>
#include <QtGlobal>

class QWidget;

// 15 twips are one pixel at 96 dots per inch.
constexpr int Px(int twips) { return (twips + 7) / 15; }

// Title bar and borders that a window's specified outer height includes.
inline constexpr int FrameTwips = 370;

// The windows' places (twips, and the pixels of the controls placed by hand) are
// drawn for the desktop font DejaVu Sans 9 pt at 96 dots per inch. A larger
// font in use, the desktop's or at more dots per inch, makes them larger by as
// much as its text is wider or taller, so that no text is cut; never smaller.
double LayoutScale();
// A length or a place of the drawn layout, at the font in use.
int Scaled(int pixels);
QRect Scaled(const QRect& place);
// A font size of the drawn layout: as much larger as the desktop's font is than 9 points.
double LayoutPoints(double points);
// The container and the controls on it that no layout places (and those on
// plain frames among them) take their drawn sizes and places at the font in use.
void ScaleLayout(QWidget* container);
