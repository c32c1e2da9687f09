/*
 * Draws a raised bar; a left drag shows an inverted ghost over the parent where the bar would go.
 * A press starts tracking: the ghost takes the bar's geometry, the bar grabs the mouse and filters
 * every application event, and moves place the ghost. A left release, a right press, Escape,
 * deactivation, hiding or a lost grab each end tracking, which hides the ghost.
 */
#include "qt/widgets/separator_bar.h"

#include <algorithm>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "qt/qt_compat.h"

namespace feecalc::ui {

namespace {
// Where the bar would go: every other pixel of what lies beneath, inverted. Drawing it twice
// would give the picture back; taking it away repaints what it covers.
class Ghost : public QWidget {
public:
    explicit Ghost(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        painter.fillRect(rect(), QBrush(Qt::white, Qt::Dense4Pattern));
    }
};
}  // namespace

SeparatorBar::SeparatorBar(QColor fill, QWidget* parent) : QWidget(parent), fill_(fill) {
    setCursor(Qt::SizeVerCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

SeparatorBar::~SeparatorBar() {
    // Removed here too, so the application never calls the filter of a destroyed bar.
    if (tracking_)
        qApp->removeEventFilter(this);
}

void SeparatorBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect box = rect();
    painter.fillRect(box, fill_);
    const QColor lit = palette().color(QPalette::Light);
    const QColor shaded = palette().color(QPalette::Dark);
    // One-pixel light top and left edges and dark bottom and right edges give the raised look.
    painter.fillRect(box.left(), box.top(), box.width(), 1, lit);
    painter.fillRect(box.left(), box.top(), 1, box.height(), lit);
    painter.fillRect(box.left(), box.bottom(), box.width(), 1, shaded);
    painter.fillRect(box.right(), box.top(), 1, box.height(), shaded);
}

void SeparatorBar::mousePressEvent(QMouseEvent* event) {
    if (tracking_) {
        if (event->button() == Qt::RightButton)
            endTracking();
        return;
    }
    // No drag starts while another widget holds the grab, or without a parent to hold the ghost.
    if (event->button() == Qt::LeftButton && !QWidget::mouseGrabber() && parentWidget())
        startTracking(qRound(globalPositionOf(*event).y()));
}

void SeparatorBar::mouseMoveEvent(QMouseEvent* event) {
    if (tracking_)
        ghost_->move(x(), ghostTop(*event));
}

void SeparatorBar::mouseReleaseEvent(QMouseEvent* event) {
    if (tracking_ && event->button() == Qt::LeftButton)
        endTracking();
}

int SeparatorBar::ghostTop(const QMouseEvent& event) const {
    const int lowest = std::max(0, parentWidget()->height() - height());
    // The ghost follows the pointer's vertical travel since the press, kept inside the parent. A
    // bar at y 100, 6 high, in a 300-high parent, pressed at screen y 500 and moved to 550, gives
    // 150; a move to 900 clamps to 294.
    return std::clamp(y() + qRound(globalPositionOf(event).y()) - pressY_, 0, lowest);
}

bool SeparatorBar::event(QEvent* event) {
    if (event->type() == QEvent::WindowDeactivate && tracking_)
        endTracking();
    return QWidget::event(event);
}

void SeparatorBar::hideEvent(QHideEvent* event) {
    if (tracking_)
        endTracking();
    QWidget::hideEvent(event);
}

// While tracking, Esc ends it wherever the keyboard focus is, and so does the first mouse event
// once another widget holds the mouse grab; everything else goes on as usual.
bool SeparatorBar::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
            return false;
        endTracking();
        // Consumed, so the focus widget never sees this Escape.
        return true;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        if (QWidget::mouseGrabber() != this)
            endTracking();
        return false;
    default:
        return false;
    }
}

void SeparatorBar::startTracking(int pressY) {
    tracking_ = true;
    pressY_ = pressY;
    // Made once and then reused; its parent owns it.
    if (!ghost_)
        ghost_ = new Ghost(parentWidget());
    ghost_->setGeometry(geometry());
    ghost_->raise();
    ghost_->show();
    // The grab keeps moves and the release coming to the bar even outside it.
    grabMouse();
    qApp->installEventFilter(this);
}

void SeparatorBar::endTracking() {
    tracking_ = false;
    qApp->removeEventFilter(this);
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    ghost_->hide();
}

}  // namespace feecalc::ui
