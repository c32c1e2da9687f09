/*
 * Lets a left press on the window's bare background, or on a Kind::Label control, move the window.
 * One event filter watches the window and each such label. A press first asks the platform to move
 * the window with QWindow::startSystemMove. Only when that refuses does the pressed widget grab
 * the mouse, and the window then follows each move by the whole offset from the press. grabber_ is
 * the only drag state, held from the press until a left release or until the window is deactivated
 * or hidden.
 */
#include "ui/window_drag.h"

#include <QMouseEvent>
#include <QWindow>

#include "ui/main_window.h"

namespace feecalc::ui {

namespace {
class WindowDrag : public QObject {
public:
    WindowDrag(MainWindow& window, std::span<const ControlRow> rows) : QObject(&window), window_(window) {
        window.installEventFilter(this);
        for (const ControlRow& row : rows)
            if (QWidget* label = window.control(row.name); label && row.kind == Kind::Label)
                label->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const auto& press = *static_cast<QMouseEvent*>(event);
            // A set grabber_ means a drag of its own is under way, so a further press is ignored.
            if (press.button() != Qt::LeftButton || grabber_)
                return false;
            // A press that a control let through reaches the window too; only the bare background
            // moves it.
            if (widget == &window_ && window_.childAt(press.position().toPoint()))
                return false;
            start(*widget, press.globalPosition().toPoint());
            return true;
        }
        case QEvent::MouseMove:
            if (widget != grabber_)
                return false;
            // For example, a press at (500,300) with the window at (100,80), then the mouse at
            // (520,310), puts the window at (120,90).
            window_.move(startPlace_ + static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - pressPoint_);
            return true;
        case QEvent::MouseButtonRelease:
            if (widget != grabber_ || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
                return false;
            stop();
            return true;
        case QEvent::WindowDeactivate:
        case QEvent::Hide:
            // grabber_ is checked first because stop dereferences it.
            if (widget == &window_ && grabber_)
                stop();
            return false;
        default:
            return false;
        }
    }

private:
    void start(QWidget& pressed, QPoint globalPoint) {
        // When the platform accepts the move, grabber_ stays null and the press is still consumed,
        // so the later moves and the release are not handled here.
        if (QWindow* handle = window_.windowHandle(); handle && handle->startSystemMove())
            return;
        grabber_ = &pressed;
        pressPoint_ = globalPoint;
        startPlace_ = window_.pos();
        pressed.grabMouse();
    }

    void stop() {
        grabber_->releaseMouse();
        grabber_ = nullptr;
    }

    MainWindow& window_;
    QWidget* grabber_ = nullptr;  // the window or label that follows the mouse, while it does
    QPoint pressPoint_;
    QPoint startPlace_;
};
}  // namespace

void installWindowDrag(MainWindow& window, std::span<const ControlRow> rows) { new WindowDrag(window, rows); }

}  // namespace feecalc::ui
