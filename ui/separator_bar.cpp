/*
 * Paints the results frame's grey bars: the fill colour first, then a 1-pixel light edge along the
 * top and left and a dark edge along the bottom and right.
 */
#include "ui/separator_bar.h"

#include <QPainter>

namespace feecalc::ui {

SeparatorBar::SeparatorBar(QColor fill, QWidget* parent) : QWidget(parent), fill_(fill) {
    setCursor(Qt::SizeVerCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The dark lines go on the last row and column: QRect's bottom() and right() are top + height - 1
// and left + width - 1, so a 10 x 4 box at 0,0 gets them at y 3 and x 9. Drawn after the light
// lines, they take the bottom-left and top-right corner pixels.
void SeparatorBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect box = rect();
    painter.fillRect(box, fill_);
    const QColor lit = palette().color(QPalette::Light);
    const QColor shaded = palette().color(QPalette::Dark);
    painter.fillRect(box.left(), box.top(), box.width(), 1, lit);
    painter.fillRect(box.left(), box.top(), 1, box.height(), lit);
    painter.fillRect(box.left(), box.bottom(), box.width(), 1, shaded);
    painter.fillRect(box.right(), box.top(), 1, box.height(), shaded);
}

}  // namespace feecalc::ui
