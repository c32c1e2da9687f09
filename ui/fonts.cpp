#include "ui/fonts.h"

#include <QApplication>
#include <QStringList>

namespace feecalc::ui {

namespace {
QStringList familiesOf(Face face) {
    if (face == Face::Hei)
        return {QStringLiteral("黑体"), QStringLiteral("SimHei"), QStringLiteral("WenQuanYi Zen Hei"),
                QStringLiteral("Noto Sans CJK SC")};
    return {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("AR PL UMing CN"),
            QStringLiteral("Noto Serif CJK SC")};
}
}  // namespace

QFont controlFont(const FontSpec& spec) {
    QFont font;
    font.setFamilies(familiesOf(spec.face));
    font.setPixelSize(spec.face == Face::Gui ? kGuiFontHeight : spec.height);
    font.setWeight(static_cast<QFont::Weight>(spec.weight));
    // Set whatever the face, so that a control's own font never inherits the default GUI font's.
    font.setStyleStrategy(spec.face == Face::Gui ? QFont::NoAntialias : QFont::PreferDefault);
    return font;
}

void useDefaultGuiFont() { QApplication::setFont(controlFont(kGuiFont)); }

}  // namespace feecalc::ui
