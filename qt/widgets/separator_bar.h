// The grey bars that frame the results.
#pragma once

#include <QColor>
#include <QWidget>

namespace feecalc::ui {

// A rectangle filled with one colour and edged with a raised 1-pixel 3-D line: the palette's
// light colour along the top and left, its dark colour along the bottom and right. It shows the
// vertical-move cursor, takes the focus from the keyboard and never draws a focus mark.
//
// A left press, while no widget holds the mouse grab, starts tracking: the bar grabs the mouse
// and a ghost of its size, an inverting half-tone, is drawn over it. The ghost follows the mouse
// up and down only, its top kept between 0 and the parent's height less the bar's height. A
// release of the left button, Esc, a right press, a lost grab, the window's deactivation or the
// bar being hidden end the tracking and take the ghost away. The bar itself never moves, and
// nothing hears where the ghost was let go, as the window binds nothing to a bar's new place.
class SeparatorBar : public QWidget {
    Q_OBJECT
public:
    SeparatorBar(QColor fill, QWidget* parent);
    ~SeparatorBar() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startTracking(int pressY);
    void endTracking();
    int ghostTop(const QMouseEvent& event) const;

    QColor fill_;
    bool tracking_ = false;
    int pressY_ = 0;  // the mouse's global y at the press
    QWidget* ghost_ = nullptr;
};

}  // namespace feecalc::ui
