// Qt's lines that say nothing is wrong with the calculator and leave nothing for a clerk or an
// administrator to do, which the program keeps off stderr.
#pragma once

#include <QString>
#include <QtGlobal>

namespace feecalc::ui {

// True for such a line, by its category and its text:
//   qt.accessibility.atspi  AtSpiAdaptor::applicationInterface does not implement
//                           "GetApplicationBusAddress" ...  -> true
//   qt.accessibility.atspi  any other line                  -> false
// Qt 6.11's bridge to the accessibility bus lists GetApplicationBusAddress among its methods but
// answers it as unknown, with that warning; a screen reader built on libatspi asks each
// application for it once, for a private connection, and without one reads the window over the
// accessibility bus as before.
bool isHarmlessQtLine(const QMessageLogContext& context, const QString& message);

}  // namespace feecalc::ui
