#include "ui/desktop/taskbar.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QWidget>

#include "ui/desktop/window_manager_message.h"

namespace feecalc::ui {

namespace {

// ICCCM's WM_STATE values and the WM_HINTS field that asks for the first one.
constexpr std::uint32_t kWithdrawn = 0, kNormal = 1, kIconic = 3;
constexpr std::size_t kHintsFlags = 0, kHintsInitialState = 2, kHintsLength = 9;
constexpr std::uint32_t kStateHint = 1u << 1;
// _NET_WM_STATE's client-message action that adds a state.
constexpr std::uint32_t kAdd = 1;

// Keeps _NET_WM_STATE_SKIP_TASKBAR on the window while the window manager shows it (WM_STATE
// Normal) and off it while the window is iconic. Once the window is managed, the window manager
// owns _NET_WM_STATE, so the state is asked for with a client message to the root, as EWMH has it.
// Panels such as tint2 list a window that leaves SKIP_TASKBAR only while it is viewable, or when
// the list of clients changes; an iconic window is not viewable. So the window is withdrawn as it
// becomes iconic and mapped again iconic without the state, which every panel takes as a new
// client, found minimised.
class TaskbarState : public QObject, public QAbstractNativeEventFilter {
public:
    TaskbarState(QWidget& window, const X11Window& x11)
        : QObject(&window),
          x11_(x11),
          wmState_(internAtom(x11_.connection, "WM_STATE")),
          netWmState_(internAtom(x11_.connection, "_NET_WM_STATE")),
          skipTaskbar_(internAtom(x11_.connection, "_NET_WM_STATE_SKIP_TASKBAR")) {}

    ~TaskbarState() override {
        if (auto* dispatcher = QAbstractEventDispatcher::instance())
            dispatcher->removeNativeEventFilter(this);
    }

    bool valid() const {
        return wmState_ != XCB_ATOM_NONE && netWmState_ != XCB_ATOM_NONE && skipTaskbar_ != XCB_ATOM_NONE;
    }

    // Before the first map: the window manager reads the property when it takes the window.
    void start() {
        std::vector<std::uint32_t> states = readWords(x11_.connection, x11_.window, netWmState_);
        if (std::find(states.begin(), states.end(), skipTaskbar_) == states.end())
            xcb_change_property(x11_.connection, XCB_PROP_MODE_APPEND, x11_.window, netWmState_, XCB_ATOM_ATOM, 32, 1,
                                &skipTaskbar_);
        QAbstractEventDispatcher::instance()->installNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (change->window == x11_.window && change->atom == wmState_)
            follow(managedState());
        return false;  // Qt reads WM_STATE too
    }

private:
    enum class Phase { Shown, Withdrawing, Listed };

    // WM_STATE's state field; withdrawn when the window manager has deleted the property.
    std::uint32_t managedState() const {
        const auto state = readWords(x11_.connection, x11_.window, wmState_);
        return state.empty() ? kWithdrawn : state[0];
    }

    void follow(std::uint32_t state) {
        if (state == kIconic && phase_ == Phase::Shown) {
            withdraw();
            phase_ = Phase::Withdrawing;
        } else if (state == kWithdrawn && phase_ == Phase::Withdrawing) {
            mapIconicOnTaskbar();
            phase_ = Phase::Listed;
        } else if (state == kNormal && phase_ != Phase::Shown) {
            setInitialState(kNormal);
            askSkipTaskbar();
            phase_ = Phase::Shown;
        }
        xcb_flush(x11_.connection);
    }

    // ICCCM's withdrawal: an iconic window is already unmapped, so the window manager learns of it
    // from the synthetic UnmapNotify.
    void withdraw() {
        xcb_unmap_window(x11_.connection, x11_.window);
        xcb_unmap_notify_event_t unmap{};
        unmap.response_type = XCB_UNMAP_NOTIFY;
        unmap.event = x11_.root;
        unmap.window = x11_.window;
        sendToWindowManager(x11_, unmap);
    }

    void mapIconicOnTaskbar() {
        std::vector<std::uint32_t> states = readWords(x11_.connection, x11_.window, netWmState_);
        std::erase(states, skipTaskbar_);
        xcb_change_property(x11_.connection, XCB_PROP_MODE_REPLACE, x11_.window, netWmState_, XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(states.size()), states.data());
        setInitialState(kIconic);
        xcb_map_window(x11_.connection, x11_.window);
    }

    void setInitialState(std::uint32_t state) {
        std::vector<std::uint32_t> hints = readWords(x11_.connection, x11_.window, XCB_ATOM_WM_HINTS);
        hints.resize(std::max(hints.size(), kHintsLength));
        hints[kHintsFlags] |= kStateHint;
        hints[kHintsInitialState] = state;
        xcb_change_property(x11_.connection, XCB_PROP_MODE_REPLACE, x11_.window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                            static_cast<std::uint32_t>(hints.size()), hints.data());
    }

    void askSkipTaskbar() { askWindowManager(x11_, netWmState_, {kAdd, skipTaskbar_, 0, kFromApplication, 0}); }

    X11Window x11_;
    xcb_atom_t wmState_;
    xcb_atom_t netWmState_;
    xcb_atom_t skipTaskbar_;
    Phase phase_ = Phase::Shown;
};

}  // namespace

void keepOffTaskbar(QWidget& window) {
    const X11Window x11 = x11Window(window);
    if (!x11.connection)
        return;
    auto* state = new TaskbarState(window, x11);
    if (!state->valid()) {
        delete state;
        return;
    }
    state->start();
}

}  // namespace feecalc::ui
