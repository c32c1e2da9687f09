// What the window needs of Qt that Qt 5.15 and Qt 6 spell differently, in one place, so that the
// rest of qt/ is written once for both (cmake/qt_choice.cmake picks the major version). Each helper
// gives Qt 6's meaning; under Qt 6 it is Qt's own call.
#pragma once

#include <algorithm>

#include <QtGlobal>

#include <QAccessible>
#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointF>
#include <QStringList>

#if QT_VERSION_MAJOR == 5
#include <QX11Info>
#endif

struct xcb_connection_t;

namespace feecalc::ui {

// The type QAbstractNativeEventFilter::nativeEventFilter hands its result through.
#if QT_VERSION_MAJOR == 5
using NativeEventResult = long;
#else
using NativeEventResult = qintptr;
#endif

// Where a mouse event happened in the receiving widget, and on the screen, in device-independent
// pixels with their fractions.
inline QPointF positionOf(const QMouseEvent& event) {
#if QT_VERSION_MAJOR == 5
    return event.localPos();
#else
    return event.position();
#endif
}
inline QPointF globalPositionOf(const QMouseEvent& event) {
#if QT_VERSION_MAJOR == 5
    return event.screenPos();
#else
    return event.globalPosition();
#endif
}

// The application's connection to the X server; nullptr without an application object, or on any
// platform but X11 (Wayland, offscreen).
inline xcb_connection_t* x11Connection() {
    if (!qGuiApp)
        return nullptr;
#if QT_VERSION_MAJOR == 5
    return QX11Info::isPlatformX11() ? QX11Info::connection() : nullptr;
#else
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
#endif
}

// The font families the system has.
inline QStringList installedFontFamilies() {
#if QT_VERSION_MAJOR == 5
    return QFontDatabase().families();
#else
    return QFontDatabase::families();
#endif
}

// Qt's weight for an OpenType weight (400 normal, 700 bold). Qt 6 takes OpenType's scale; Qt 5 its
// own, on which normal is 50 and bold 75, as QFont's names give them.
//   fontWeight(700) -> QFont::Bold
inline QFont::Weight fontWeight(int openTypeWeight) {
#if QT_VERSION_MAJOR == 5
    // Qt 5's weight of each hundred from 100 to 900, as its QFont::Weight names them.
    constexpr QFont::Weight kByHundreds[] = {QFont::Thin,     QFont::ExtraLight, QFont::Light,
                                             QFont::Normal,   QFont::Medium,     QFont::DemiBold,
                                             QFont::Bold,     QFont::ExtraBold,  QFont::Black};
    return kByHundreds[std::clamp((openTypeWeight + 50) / 100, 1, 9) - 1];
#else
    return static_cast<QFont::Weight>(openTypeWeight);
#endif
}

// Qt 5 makes a widget's accessible object while the widget's base class is still being built (for
// the state changes QRadioButton's constructor announces, whether or not a screen reader
// listens), for the base class, and keeps it; a widget with an accessible object of its own calls
// this at the end of its constructor, so that the next query makes the object for the widget's
// own class.
inline void forgetAccessibleOfBaseClass(QObject* object) {
#if QT_VERSION_MAJOR == 5
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(object)));
#else
    (void)object;
#endif
}

// Qt 6 draws pixmaps at the screen's device pixel ratio and never rounds a fractional scale; Qt 5
// does so only when told before its application object is built, which this does. Qt 5 is not
// told to scale by the screen's DPI (AA_EnableHighDpiScaling): where no Xft.dpi is set it would take
// the X screen's physical DPI, or 100 on the offscreen platform, where Qt 6 takes 96; the scale
// the desktop asks for (QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS, as the desktops built on Qt 5
// set them) applies under both. Returns argc, so that an application object's constructor can
// call it first:
//   Application(int& argc, char** argv) : QApplication(scaleAsQt6Before(argc), argv) {}
inline int& scaleAsQt6Before(int& argc) {
#if QT_VERSION_MAJOR == 5
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
#endif
    return argc;
}

}  // namespace feecalc::ui
