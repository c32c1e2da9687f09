#include "qt/widgets/fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStringList>

#include "qt/qt_compat.h"

namespace feecalc::ui {

QStringList familiesOf(Face face) {
    if (face == Face::Hei)
        return {QStringLiteral("黑体"), QStringLiteral("SimHei"), QStringLiteral("WenQuanYi Zen Hei"),
                QStringLiteral("Noto Sans CJK SC")};
    return {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("AR PL UMing CN"),
            QStringLiteral("Noto Serif CJK SC")};
}

namespace {
// Qt asks fontconfig for fallback faces of every family of a list that it does not have, before
// it goes on to the next one: about 3 M instructions each, a tenth of the start-up for 宋体 and
// 黑体, for faces it never draws with. Left out here, Qt starts at the face it does draw with.
QStringList installedOf(const QStringList& families) {
    const QStringList installed = installedFontFamilies();
    QStringList kept;
    for (const QString& family : families)
        if (installed.contains(family, Qt::CaseInsensitive))
            kept.append(family);
    return kept.isEmpty() ? families : kept;
}

const QStringList& installedFamiliesOf(Face face) {
    static const QStringList song = installedOf(familiesOf(Face::Song));
    static const QStringList hei = installedOf(familiesOf(Face::Hei));
    return face == Face::Hei ? hei : song;
}
}  // namespace

QFont controlFont(const FontChoice& choice) {
    QFont font;
    font.setFamilies(installedFamiliesOf(choice.face));
    font.setPixelSize(choice.face == Face::Gui ? kGuiFontHeight : choice.height);
    font.setWeight(fontWeight(choice.weight));
    // Set whatever the face, so that a control's own font never inherits the default GUI font's.
    if (choice.face == Face::Gui) {
        font.setStyleStrategy(QFont::NoAntialias);
    } else {
        // Captions are fixed texts whose every glyph the face holds: no fallback faces to look
        // up, and outlines drawn as designed without running the face's hinting program at each
        // size. Both save start-up time and change no pixel.
        font.setStyleStrategy(QFont::NoFontMerging);
        font.setHintingPreference(QFont::PreferNoHinting);
    }
    return font;
}

void useDefaultGuiFont() { QApplication::setFont(controlFont(kGuiFont)); }

}  // namespace feecalc::ui
