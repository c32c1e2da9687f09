// The grey bars that frame the results.
#pragma once

#include <QColor>
#include <QWidget>

namespace feecalc::ui {

// A rectangle filled with one colour and edged with a raised 1-pixel 3-D line: the palette's
// light colour along the top and left, its dark colour along the bottom and right. It shows the
// vertical-move cursor, takes the focus from the keyboard and never draws a focus mark.
class SeparatorBar : public QWidget {
public:
    SeparatorBar(QColor fill, QWidget* parent);

    QColor fill() const { return fill_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
};

}  // namespace feecalc::ui
