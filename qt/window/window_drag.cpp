#include "qt/window/window_drag.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWindow>

#include "qt/desktop/pointer_button.h"
#include "qt/desktop/pointer_places.h"
#include "qt/desktop/screen_pixel_move.h"
#include "qt/qt_compat.h"
#include "qt/window/main_window.h"

namespace feecalc::ui {

namespace {

// Hands the events it watches to a function, which tells whether they are taken.
class KeyFilter : public QObject {
public:
    explicit KeyFilter(std::function<bool(const QEvent&)> take) : take_(std::move(take)) {}
    bool eventFilter(QObject*, QEvent* event) override { return take_(*event); }

private:
    std::function<bool(const QEvent&)> take_;
};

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
            if (widget == &window_ && window_.childAt(positionOf(press).toPoint()))
                return false;
            // A move that the platform ended itself, on a release only the compositor saw, is over.
            phase_ = Phase::Pressed;
            pressed_ = widget;
            pressPoint_ = globalPositionOf(press).toPoint();
            pressOnScreen_ = pointer_.at(PointerPlaces::Kind::Press, static_cast<std::uint32_t>(press.timestamp()));
            // Where the window's inside is, from the press itself as the server reports it; some
            // window managers (IceWM) tell Qt a place a few pixels off.
            startPlace_ = (globalPositionOf(press) - positionOf(press)).toPoint() - widget->mapTo(&window_, QPoint());
            startSystemMove();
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
            // click, and moves nothing.
            const QPoint point = globalPositionOf(move).toPoint();
            if (phase_ == Phase::Pressed &&
                (point - pressPoint_).manhattanLength() >= QGuiApplication::styleHints()->startDragDistance()) {
                // Once the window holds the pointer, the release comes to it; before, a busy window
                // manager may take it, and Qt never hears of it. So a move starts only while the X
                // server has the button down: a drag released before the program saw it go the
                // distance moves nothing, rather than a window that would follow the mouse with no
                // release to end it.
                if (leftButtonHeld(window_) == false) {
                    end();
                    return true;
                }
                start();
            }
            if (phase_ == Phase::OwnMove)
                follow(move);
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (widget != pressed_ || phase_ == Phase::Idle ||
                static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
                return false;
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
        SystemMove,  // the platform moves the window
        OwnMove,     // the window follows the mouse itself
    };

    // Where only the platform may move a window, as on Wayland, it is asked at the press: some
    // compositors (KWin) start the move where the pointer is when asked, others (mutter, weston)
    // where the press was, so only a request at the press moves the window by the whole drag on
    // each. The compositor then holds the pointer and ends the move with the release itself; a
    // click that slips moves the window by the slip there, as the compositor alone sees the pointer.
    // On X11 the window follows the mouse itself, under every window manager alike: a move handed
    // to some window managers goes on after the release when the release reaches them first, and
    // not all of them end it when asked.
    void startSystemMove() {
        QWindow* handle = window_.windowHandle();
        if (QGuiApplication::platformName() != QLatin1String("xcb") && handle && handle->startSystemMove())
            phase_ = Phase::SystemMove;
    }

    // The window holds the pointer (the X server's implicit grab would end if the pointer left it
    // between two moves), but not the keyboard: an X keyboard grab ends with a FocusOut that some
    // window managers (KWin on Xwayland) take as the window losing the focus, leaving it inactive
    // after the drag. The keys are taken from the whole program instead, which has the keyboard as
    // the active window.
    void start() {
        phase_ = Phase::OwnMove;
        pressed_->grabMouse();
        qApp->installEventFilter(&keys_);
        // Where a window pixel is not one screen pixel, a place in window pixels cannot follow the
        // mouse to the pixel: the window is moved by the screen's pixels, from the press the X
        // server reported.
        screenPixels_.reset();
        if (window_.devicePixelRatioF() != 1 && pressOnScreen_)
            screenPixels_ = ScreenPixelMove::start(window_);
    }

    // Moves the window by the mouse's whole way from the press.
    void follow(const QMouseEvent& move) {
        if (!screenPixels_) {
            placeAt(startPlace_ + globalPositionOf(move).toPoint() - pressPoint_);
            return;
        }
        // A motion the server never sent (one Qt made up) leaves the window where the last put it.
        const auto pointer = pointer_.at(PointerPlaces::Kind::Motion, static_cast<std::uint32_t>(move.timestamp()));
        if (pointer)
            screenPixels_->moveBy(*pointer - *pressOnScreen_);
    }

    // Places the window's inside, not its frame, at place on the screen.
    void placeAt(QPoint place) {
        if (QWindow* handle = window_.windowHandle())
            handle->setPosition(place);
    }

    // The keyboard is the moving window's alone while it moves, as under a window manager's own
    // move: Esc puts the window back, and no key reaches a control.
    bool keyDuringOwnMove(const QEvent& event) {
        if (event.type() == QEvent::KeyPress && static_cast<const QKeyEvent&>(event).key() == Qt::Key_Escape) {
            if (screenPixels_)
                screenPixels_->moveBy({0, 0});
            else
                placeAt(startPlace_);
            end();
        }
        return event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease;
    }

    void end() {
        if (phase_ == Phase::OwnMove) {
            qApp->removeEventFilter(&keys_);
            pressed_->releaseMouse();
        }
        phase_ = Phase::Idle;
        pressed_ = nullptr;
        screenPixels_.reset();
    }

    MainWindow& window_;
    Phase phase_ = Phase::Idle;
    QWidget* pressed_ = nullptr;  // the window or label pressed, until the drag ends
    QPoint pressPoint_;
    QPoint startPlace_;  // of the window's inside on the screen, at the press
    PointerPlaces pointer_;
    std::optional<QPoint> pressOnScreen_;          // the press in the screen's pixels, where heard
    std::optional<ScreenPixelMove> screenPixels_;  // the move in screen pixels, where one is made
    KeyFilter keys_{[this](const QEvent& event) { return keyDuringOwnMove(event); }};
};

}  // namespace

void installWindowDrag(MainWindow& window, std::span<const ControlRow> rows) { new WindowDrag(window, rows); }

}  // namespace feecalc::ui
