/*
 * Picks out one harmless Qt accessibility warning by its logging category and the start of its
 * text.
 */
#include "qt/desktop/harmless_lines.h"

#include <cstring>

namespace feecalc::ui {

bool isHarmlessQtLine(const QMessageLogContext& context, const QString& message) {
    // A null category is never a match.
    return context.category && std::strcmp(context.category, "qt.accessibility.atspi") == 0 &&
           message.startsWith(QLatin1String(
               R"(AtSpiAdaptor::applicationInterface does not implement "GetApplicationBusAddress")"));
}

}  // namespace feecalc::ui
