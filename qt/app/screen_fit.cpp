/*
 * Shrinks the scale Qt draws at when the primary screen's work area is too small: windowScaleToFit
 * works out the factor, and scaleDownToFitPrimaryScreen folds it into QT_SCALE_FACTOR, which Qt
 * reads only while the application object is built.
 */
#include "qt/app/screen_fit.h"

#include <algorithm>
#include <cmath>

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>

#include "window/control_table.h"
#include "window/window_place.h"

namespace feecalc::ui {

double windowScaleToFit(QSizeF workArea, double devicePixelRatio) {
    const double across = workArea.width() / (kClientWidth + kFrameRoomWidth);
    const double down = workArea.height() / (kClientHeight + kFrameRoomHeight);
    const double fitting = std::floor(std::min(across, down) * 1000) / 1000;
    // At a ratio of 2 the floor is 0.5, one window pixel per screen pixel; a ratio of zero or less
    // gives a floor of 1, so the result is 1.
    const double smallest = devicePixelRatio > 0 ? 1 / devicePixelRatio : 1;
    return std::min(1.0, std::max(fitting, smallest));
}

bool scaleDownToFitPrimaryScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || screen->availableGeometry().isEmpty())
        return false;
    const double factor = windowScaleToFit(screen->availableGeometry().size(), screen->devicePixelRatio());
    if (factor >= 1)
        return false;
    bool set = false;
    // A scale already set is multiplied, not replaced: 1.25 with a factor of 0.8 gives 1.
    double scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&set);
    if (!set || scale <= 0)
        scale = 1;
    qputenv("QT_SCALE_FACTOR", QByteArray::number(scale * factor, 'g', 8));
    return true;
}

}  // namespace feecalc::ui
