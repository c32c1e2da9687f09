// The scale the window is drawn at on a screen too small for it at the desktop's scale.
#pragma once

#include <QSizeF>

namespace feecalc::ui {

// Returns the factor to scale the window's drawing by so that the window with its frame room
// (kFrameRoomWidth, kFrameRoomHeight) fits a work area of workArea pixels at devicePixelRatio
// screen pixels per window pixel: 1 where it fits already, else less, rounded down to a
// thousandth; never so little that a window pixel would be smaller than a screen pixel. The
// whole window then stays in view, the 计算 button and the figures with it, instead of scrolling
// or going past the screen's edge.
//   windowScaleToFit({1024, 768}, 1)    -> 1       fits
//   windowScaleToFit({911, 480}, 1.5)   -> 0.857   1366 x 720 screen pixels at 1.5: drawn at 1.286
//   windowScaleToFit({683, 360}, 2)     -> 0.642   1366 x 720 at 2: drawn at 1.285
//   windowScaleToFit({640, 450}, 1)     -> 1       a small screen at 1 stays at 1 (windowPlace)
double windowScaleToFit(QSizeF workArea, double devicePixelRatio);

// Where the window would not fit the primary screen's work area at the scale Qt now draws at,
// multiplies QT_SCALE_FACTOR (1 when unset) by windowScaleToFit and returns true: the application
// object must then be built again to draw at the new scale. Returns false and changes nothing
// where the window fits or no screen is known.
bool scaleDownToFitPrimaryScreen();

}  // namespace feecalc::ui
