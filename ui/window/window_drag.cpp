#include "ui/window/window_drag.h"

#include <span>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWindow>

#include "ui/desktop/move_request.h"
#include "ui/window/main_window.h"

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
            if (press.button() != Qt::LeftButton || phase_ == Phase::OwnMove)
                return false;
            // A press that a control let through reaches the window too; only the bare background
            // moves it.
            if (widget == &window_ && window_.childAt(press.position().toPoint()))
                return false;
            // A move that the window manager ended itself, on a release only it saw, is over.
            phase_ = Phase::Pressed;
            pressed_ = widget;
            pressPoint_ = press.globalPosition().toPoint();
            startPlace_ = window_.pos();
            return true;
        }
        case QEvent::MouseMove: {
            if (widget != pressed_ || phase_ == Phase::Idle)
                return false;
            const auto& move = *static_cast<QMouseEvent*>(event);
            if (!(move.buttons() & Qt::LeftButton)) {  // the release went elsewhere
                end();
                return false;
            }
            // A click that slips a pixel or two, from a trackpad's tap or a shaky hand, is still a
            // click: a move asked for then may reach the window manager after the release, and
            // some go on following the pointer with the button up.
            const QPoint point = move.globalPosition().toPoint();
            if (phase_ == Phase::Pressed &&
                (point - pressPoint_).manhattanLength() >= QGuiApplication::styleHints()->startDragDistance())
                start();
            if (phase_ == Phase::OwnMove)
                window_.move(startPlace_ + point - pressPoint_);
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (widget != pressed_ || phase_ == Phase::Idle ||
                static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
                return false;
            if (phase_ == Phase::SystemMove)
                cancelSystemMove(window_);
            end();
            return true;
        case QEvent::WindowDeactivate:
        case QEvent::Hide:
            if (widget == &window_)
                end();
            return false;
        default:
            return false;
        }
    }

private:
    enum class Phase {
        Idle,
        Pressed,     // the button is down and the mouse has not gone the drag distance yet
        SystemMove,  // the window manager was asked to move the window
        OwnMove,     // the window follows the mouse itself
    };

    // On X11 the window manager moves the window from the press on; elsewhere the platform moves
    // it from where the mouse is now, or the window follows the mouse itself.
    void start() {
        QWindow* handle = window_.windowHandle();
        if (startSystemMoveFrom(window_, pressPoint_) || (handle && handle->startSystemMove())) {
            phase_ = Phase::SystemMove;
            return;
        }
        phase_ = Phase::OwnMove;
        pressed_->grabMouse();
    }

    void end() {
        if (phase_ == Phase::OwnMove)
            pressed_->releaseMouse();
        phase_ = Phase::Idle;
        pressed_ = nullptr;
    }

    MainWindow& window_;
    Phase phase_ = Phase::Idle;
    QWidget* pressed_ = nullptr;  // the window or label pressed, until the drag ends
    QPoint pressPoint_;
    QPoint startPlace_;
};

}  // namespace

void installWindowDrag(MainWindow& window, std::span<const ControlRow> rows) { new WindowDrag(window, rows); }

}  // namespace feecalc::ui
