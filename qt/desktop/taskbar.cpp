#include "qt/desktop/taskbar.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QPoint>
#include <QTimer>
#include <QWidget>

#include "qt/desktop/taskbar_state.h"
#include "qt/desktop/window_manager_message.h"
#include "qt/desktop/window_manager_presence.h"
#include "qt/qt_compat.h"

namespace feecalc::ui {

namespace {

using namespace std::chrono_literals;

// ICCCM's WM_STATE values and the WM_HINTS field that asks for the first one.
constexpr std::uint32_t kWithdrawn = 0, kNormal = 1, kIconic = 3;
constexpr std::size_t kHintsFlags = 0, kHintsInitialState = 2, kHintsLength = 9;
constexpr std::uint32_t kStateHint = 1u << 1;
// WM_NORMAL_HINTS' flag for a window gravity, and the field that holds it.
constexpr std::size_t kSizeHintsGravity = 17;
constexpr std::uint32_t kGravityHint = 1u << 9;
// _NET_WM_STATE's client-message actions.
constexpr std::uint32_t kRemove = 0, kAdd = 1;
// How long a window manager may take to let go of the withdrawn window before the window stays
// with it, iconic, and only leaves the skip list.
constexpr auto kLetGoWait = 2s;

// Keeps _NET_WM_STATE_SKIP_TASKBAR on the window while the window manager shows it (WM_STATE
// Normal) and off it while the window is iconic, through the phases of taskbar_phases.h; this is
// their X side: it hears the X events TaskbarState turns into the table's events, and carries out
// the actions. Once the window is managed, the window manager owns _NET_WM_STATE, so the state is
// asked for with a client message to the root, as EWMH has it. Panels such as tint2 list a window
// that leaves SKIP_TASKBAR only while it is viewable, or when the list of clients changes; an
// iconic window is not viewable. So the window is withdrawn as it becomes iconic and mapped again
// iconic without the state, which every panel takes as a new client, found minimised; ukwm, which
// ignores ICCCM's initial state, keeps it minimised only for _NET_WM_STATE_HIDDEN. A window that
// no window manager holds, because the one that held it ended, is the program's to show again.
class X11TaskbarWindow : public QObject, public QAbstractNativeEventFilter, public TaskbarWindow {
public:
    X11TaskbarWindow(QWidget& window, const X11Window& x11)
        : QObject(&window),
          window_(window),
          x11_(x11),
          wmState_(internAtom(x11_.connection, "WM_STATE")),
          netWmState_(internAtom(x11_.connection, "_NET_WM_STATE")),
          skipTaskbar_(internAtom(x11_.connection, "_NET_WM_STATE_SKIP_TASKBAR")),
          hidden_(internAtom(x11_.connection, "_NET_WM_STATE_HIDDEN")),
          supportingWmCheck_(internAtom(x11_.connection, "_NET_SUPPORTING_WM_CHECK")),
          clientList_(internAtom(x11_.connection, "_NET_CLIENT_LIST")),
          frameExtents_(internAtom(x11_.connection, "_NET_FRAME_EXTENTS")) {
        letGo_.setSingleShot(true);
        letGo_.setInterval(kLetGoWait);
        QObject::connect(&letGo_, &QTimer::timeout, this, [this] {
            state_.letGoTimeUp();
            xcb_flush(x11_.connection);
        });
    }

    ~X11TaskbarWindow() override {
        if (auto* dispatcher = QAbstractEventDispatcher::instance())
            dispatcher->removeNativeEventFilter(this);
    }

    bool valid() const {
        return wmState_ != XCB_ATOM_NONE && netWmState_ != XCB_ATOM_NONE && skipTaskbar_ != XCB_ATOM_NONE &&
               hidden_ != XCB_ATOM_NONE && supportingWmCheck_ != XCB_ATOM_NONE && clientList_ != XCB_ATOM_NONE;
    }

    // Before the first map: the window manager reads the property when it takes the window.
    void start() {
        std::vector<std::uint32_t> states = readWords(x11_.connection, x11_.window, netWmState_);
        if (std::find(states.begin(), states.end(), skipTaskbar_) == states.end())
            xcb_change_property(x11_.connection, XCB_PROP_MODE_APPEND, x11_.window, netWmState_, XCB_ATOM_ATOM, 32, 1,
                                &skipTaskbar_);
        watchWindowManager();
        QAbstractEventDispatcher::instance()->installNativeEventFilter(this);
        // Some window managers (openbox) give no focus to a new window that skips the taskbar; Qt
        // asks for it once the window is mapped.
        window_.activateWindow();
    }

    bool nativeEventFilter(const QByteArray& type, void* message, NativeEventResult*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        void (TaskbarState::*heard)() = nullptr;
        switch (event->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
            const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (change->window == x11_.window && change->atom == wmState_)
                heard = &TaskbarState::wmStateChanged;
            else if (change->window == x11_.root && change->atom == clientList_)
                heard = &TaskbarState::clientListChanged;
            else if (change->window == x11_.root && change->atom == supportingWmCheck_)
                heard = &TaskbarState::windowManagerChanged;
            break;
        }
        case XCB_REPARENT_NOTIFY: {
            // A window manager that ends gives back the windows it framed. One that names a check
            // window is heard ending by that window's end instead, as it gives the window back
            // when it lets go of it too; in a withdrawal the program moved the window itself,
            // which the phases tell apart.
            const auto* moved = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
            if (moved->window == x11_.window && moved->parent == x11_.root && windowManagerCheck_ == XCB_WINDOW_NONE)
                heard = &TaskbarState::backOnRoot;
            break;
        }
        case XCB_DESTROY_NOTIFY:
            if (reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == windowManagerCheck_ &&
                windowManagerCheck_ != XCB_WINDOW_NONE)
                heard = &TaskbarState::windowManagerChanged;
            break;
        default:
            break;
        }
        if (heard) {
            (state_.*heard)();
            xcb_flush(x11_.connection);
        }
        return false;  // Qt reads these too
    }

    ManagedState managedState() override {
        const auto state = readWords(x11_.connection, x11_.window, wmState_);
        if (state.empty() || state[0] == kWithdrawn)
            return ManagedState::Withdrawn;
        return state[0] == kNormal ? ManagedState::Normal
               : state[0] == kIconic ? ManagedState::Iconic
                                     : ManagedState::Other;
    }

    bool mapped() override {
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            x11_.connection, xcb_get_window_attributes(x11_.connection, x11_.window), nullptr);
        const bool result = attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
        std::free(attributes);
        return result;
    }

    // Whether the window manager still counts the window among its clients.
    bool windowManagerHolds() override {
        const auto clients = readWords(x11_.connection, x11_.root, clientList_);
        return std::find(clients.begin(), clients.end(), x11_.window) != clients.end();
    }

    bool watchWindowManager() override {
        windowManagerCheck_ = feecalc::ui::watchWindowManager(x11_, supportingWmCheck_);
        return windowManagerCheck_ != XCB_WINDOW_NONE;
    }

    // ICCCM's withdrawal: an iconic window is already unmapped, so the window manager learns of it
    // from the synthetic UnmapNotify. The program first takes the window out of the frame itself: a
    // window manager that ends while it lets go of the window, after taking it out of its save-set
    // and before putting it back on the root, would take the window down with its frame. The
    // server grab keeps a window the frame still maps from showing on the root in between.
    void withdraw() override {
        const QPoint place = placeOnRoot(insideOnRoot());
        xcb_grab_server(x11_.connection);
        xcb_unmap_window(x11_.connection, x11_.window);
        xcb_reparent_window(x11_.connection, x11_.window, x11_.root, static_cast<std::int16_t>(place.x()),
                            static_cast<std::int16_t>(place.y()));
        xcb_ungrab_server(x11_.connection);
        xcb_unmap_notify_event_t unmap{};
        unmap.response_type = XCB_UNMAP_NOTIFY;
        unmap.event = x11_.root;
        unmap.window = x11_.window;
        sendToWindowManager(x11_, unmap);
        withdrawnPlace_ = place;
    }

    // The window goes back where it was put as it left its frame: some window managers (ukwm)
    // move a window they let go of to their frame's corner whatever its gravity, and a window
    // last placed with Static gravity, as one the program dragged, would come back higher by the
    // title bar.
    void mapIconicOnTaskbar() override {
        writeStates(false);
        setInitialState(kIconic);
        const std::uint32_t place[] = {static_cast<std::uint32_t>(withdrawnPlace_.x()),
                                       static_cast<std::uint32_t>(withdrawnPlace_.y())};
        xcb_configure_window(x11_.connection, x11_.window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
        xcb_map_window(x11_.connection, x11_.window);
    }

    // Restored by the window manager, which owns _NET_WM_STATE while it holds the window; should it
    // end before it heeds this, the phases write the states themselves.
    void askToSkipTaskbar() override {
        setInitialState(kNormal);
        askWindowManager(x11_, netWmState_, {kAdd, skipTaskbar_, 0, kFromApplication, 0});
    }

    // The withdrawal went unheeded: the window manager still holds the window, iconic. It stays
    // with it and leaves the skip list, which a window manager's own task list follows.
    void askToLeaveSkipList() override {
        askWindowManager(x11_, netWmState_, {kRemove, skipTaskbar_, 0, kFromApplication, 0});
    }

    // While no window manager holds the window, its states are the program's to write. Mapped, it
    // is shown by any window manager that starts later, which takes only windows that are mapped
    // or iconic.
    void showUnmanaged() override {
        writeShownStates();
        xcb_map_window(x11_.connection, x11_.window);
    }

    void writeShownStates() override {
        writeStates(true);
        setInitialState(kNormal);
        keepOnScreen();
    }

    void startLetGoWait() override { letGo_.start(); }
    void stopLetGoWait() override { letGo_.stop(); }

private:
    // Where the window goes on the root as it leaves its frame, its own corner now at place: the
    // place from which the window manager that maps it again puts it back where it is now. A
    // window manager places a new window's frame by the window's gravity (ICCCM 4.1.2.3): with
    // Static the window's own inside stays where it is; with the others (Qt's North-West) the
    // frame's reference point takes the place the window's inside had, so that place is where the
    // frame's is now, by the extents the window manager gives in _NET_FRAME_EXTENTS. Put at its
    // inside's place, the window would come back lower by the title bar on each restore (KWin).
    QPoint placeOnRoot(const QPoint& place) const {
        const auto hints = readWords(x11_.connection, x11_.window, XCB_ATOM_WM_NORMAL_HINTS);
        const std::uint32_t gravity = hints.size() > kSizeHintsGravity && (hints[0] & kGravityHint)
                                          ? hints[kSizeHintsGravity]
                                          : std::uint32_t{XCB_GRAVITY_NORTH_WEST};
        const auto extents = readWords(x11_.connection, x11_.window, frameExtents_);  // left, right, top, bottom
        if (gravity == XCB_GRAVITY_STATIC || gravity < XCB_GRAVITY_NORTH_WEST || gravity > XCB_GRAVITY_SOUTH_EAST ||
            extents.size() != 4)
            return place;
        // The nine gravities run North-West to South-East in rows of three: the reference point
        // lies none, half or all of the frame's added width (height) to the right of (below) its
        // corner.
        const int column = static_cast<int>(gravity - XCB_GRAVITY_NORTH_WEST) % 3;
        const int row = static_cast<int>(gravity - XCB_GRAVITY_NORTH_WEST) / 3;
        const int left = static_cast<int>(extents[0]), right = static_cast<int>(extents[1]);
        const int top = static_cast<int>(extents[2]), bottom = static_cast<int>(extents[3]);
        return place - QPoint(left, top) + QPoint(column * (left + right) / 2, row * (top + bottom) / 2);
    }

    // The window's own top-left corner on the root.
    QPoint insideOnRoot() const {
        xcb_translate_coordinates_reply_t* inside = xcb_translate_coordinates_reply(
            x11_.connection, xcb_translate_coordinates(x11_.connection, x11_.window, x11_.root, 0, 0), nullptr);
        const QPoint place = inside ? QPoint(inside->dst_x, inside->dst_y) : QPoint();
        std::free(inside);
        return place;
    }

    // A window manager that ends mid-animation (openbox, as it minimises or restores) gives the
    // window back to the root where its frame was at that moment, which may be off the screen, and
    // with no window manager nothing would bring it back. So the window is moved the least that
    // puts it wholly on the screen, its top-left corner first.
    void keepOnScreen() {
        xcb_get_geometry_reply_t* window = xcb_get_geometry_reply(
            x11_.connection, xcb_get_geometry(x11_.connection, x11_.window), nullptr);
        xcb_get_geometry_reply_t* root = xcb_get_geometry_reply(
            x11_.connection, xcb_get_geometry(x11_.connection, x11_.root), nullptr);
        if (window && root) {
            const QPoint now = insideOnRoot();
            const QPoint kept(std::max(0, std::min(now.x(), root->width - window->width)),
                              std::max(0, std::min(now.y(), root->height - window->height)));
            if (kept != now) {
                const std::uint32_t place[] = {static_cast<std::uint32_t>(kept.x()),
                                               static_cast<std::uint32_t>(kept.y())};
                xcb_configure_window(x11_.connection, x11_.window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y,
                                     place);
            }
        }
        std::free(window);
        std::free(root);
    }

    // _NET_WM_STATE as it is, for a window to be shown off the taskbar, or to be mapped minimised
    // on it: hidden as well as iconic in WM_HINTS, since mutter's kin (ukwm) ignore ICCCM's initial
    // state and minimise a new window only for the _NET_WM_STATE_HIDDEN that one window manager
    // leaves for the next; the others take both as the one request.
    void writeStates(bool shown) {
        std::vector<std::uint32_t> states = readWords(x11_.connection, x11_.window, netWmState_);
        std::erase(states, skipTaskbar_);
        std::erase(states, hidden_);
        states.push_back(shown ? skipTaskbar_ : hidden_);
        xcb_change_property(x11_.connection, XCB_PROP_MODE_REPLACE, x11_.window, netWmState_, XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(states.size()), states.data());
    }

    void setInitialState(std::uint32_t state) {
        std::vector<std::uint32_t> hints = readWords(x11_.connection, x11_.window, XCB_ATOM_WM_HINTS);
        hints.resize(std::max(hints.size(), kHintsLength));
        hints[kHintsFlags] |= kStateHint;
        hints[kHintsInitialState] = state;
        xcb_change_property(x11_.connection, XCB_PROP_MODE_REPLACE, x11_.window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                            static_cast<std::uint32_t>(hints.size()), hints.data());
    }

    QWidget& window_;
    X11Window x11_;
    xcb_atom_t wmState_;
    xcb_atom_t netWmState_;
    xcb_atom_t skipTaskbar_;
    xcb_atom_t hidden_;
    xcb_atom_t supportingWmCheck_;
    xcb_atom_t clientList_;
    xcb_atom_t frameExtents_;
    xcb_window_t windowManagerCheck_ = XCB_WINDOW_NONE;
    QPoint withdrawnPlace_;  // on the root, where the last withdrawal put the window
    QTimer letGo_;
    TaskbarState state_{*this};
};

}  // namespace

void keepOffTaskbar(QWidget& window) {
    const X11Window x11 = x11Window(window);
    if (!x11.connection)
        return;
    auto* state = new X11TaskbarWindow(window, x11);
    if (!state->valid()) {
        delete state;
        return;
    }
    state->start();
}

}  // namespace feecalc::ui
