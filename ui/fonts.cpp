#include "ui/fonts.h"

#include <QApplication>
#include <QStringList>

namespace feecalc::ui {

namespace {
QStringList familiesOf(Face face) {
    if (face == Face::Song)
        return {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("AR PL UMing CN"),
                QStringLiteral("Noto Serif CJK SC")};
    return {QStringLiteral("黑体"), QStringLiteral("SimHei"), QStringLiteral("WenQuanYi Zen Hei"),
            QStringLiteral("Noto Sans CJK SC")};
}
}  // namespace

QFont controlFont(const FontSpec& spec) {
    if (spec.face == Face::Gui)
        return QApplication::font();
    QFont font;
    font.setFamilies(familiesOf(spec.face));
    font.setPixelSize(spec.height);
    font.setWeight(static_cast<QFont::Weight>(spec.weight));
    return font;
}

}  // namespace feecalc::ui
