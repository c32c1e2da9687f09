/*
 * Drives an X server for the scripts' tools over one xcb connection that listens on the root
 * window for map, reparent and client-message events. Every wait goes through waitForEvent, which
 * reads events until a matcher accepts one or a deadline passes, and it throws away each event it
 * reads, so an event that comes while waiting for another is lost to later waits. Pings take their
 * ids from pings_. One unmapped helper window, made on first use, receives clipboard answers and
 * frame extents. For clipboard text, clipboardHolder is taken before the copy and handed to
 * clipboardTextAfter.
 */
#include "tools/x11_connection.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include <poll.h>

namespace feecalc::x11 {

namespace {
using Clock = std::chrono::steady_clock;

// Ping ids far from those a window manager numbers its own pings with from 1, so that it takes an
// answer to one of these for none of its own.
constexpr std::uint32_t kFirstPing = 0x80000000u;
}  // namespace

// xcb_connect fills in the screen named by the display string, and the roots iterator is stepped
// that many times to reach its root; a failed connection must still be disconnected before the
// throw.
Connection::Connection(const std::string& display) {
    int screenNumber = 0;
    connection_ = xcb_connect(display.c_str(), &screenNumber);
    if (xcb_connection_has_error(connection_)) {
        xcb_disconnect(connection_);
        throw std::runtime_error("cannot connect to " + display);
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    root_ = screens.data->root;
    // The windows mapped on the root, and the answers to _NET_WM_PING, which a program sends to
    // the root for those who listen to its own changes.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // This replaces any event mask this connection had on the root, and the flush puts it in
    // effect before any wait starts.
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
    pings_ = kFirstPing;
}

Connection::~Connection() { xcb_disconnect(connection_); }

xcb_atom_t Connection::atom(const char* name) const {
    // only_if_exists is 0, so the server creates a name it does not know. Each call is a round
    // trip, and a missing reply gives XCB_ATOM_NONE.
    auto cookie = xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, cookie, nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return result;
}

// Returns true at the first event that match accepts, and false when the connection fails or the
// deadline passes. Each event is freed after match sees it, so match must copy whatever it keeps.
template <typename Match>
bool Connection::waitForEvent(Match match, Clock::time_point deadline) {
    for (;;) {
        // Each event xcb holds already, then each the socket has, without blocking.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            const bool found = match(*event);
            std::free(event);
            if (found)
                return true;
        }
        if (xcb_connection_has_error(connection_))
            return false;
        // Asleep until the server sends more or the deadline passes; a signal only wakes it early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd socket{xcb_get_file_descriptor(connection_), POLLIN, 0};
        // poll takes an int of milliseconds, hence the clamp. Its result is not needed, as the
        // loop reads again either way.
        poll(&socket, 1, static_cast<int>(std::min<std::chrono::milliseconds::rep>(left, INT_MAX)));
    }
}

std::optional<xcb_window_t> Connection::waitForMappedWindow(Clock::time_point deadline) {
    std::optional<xcb_window_t> mapped;
    waitForEvent(
        [&](const xcb_generic_event_t& event) {
            // The mask drops the top bit, which marks events a client sent, so a sent MapNotify
            // counts too.
            if ((event.response_type & 0x7f) != XCB_MAP_NOTIFY)
                return false;
            const auto& map = reinterpret_cast<const xcb_map_notify_event_t&>(event);
            // Only windows mapped straight on the root count; override-redirect ones do not.
            if (map.event == root_ && !map.override_redirect)
                mapped = map.window;
            return mapped.has_value();
        },
        deadline);
    return mapped;
}

std::optional<xcb_window_t> Connection::waitForWindowOf(int pid, Clock::time_point deadline) {
    const auto ofProcess = [this, pid](xcb_window_t window) {
        const auto owner = property(window, "_NET_WM_PID");
        std::uint32_t value = 0;
        // _NET_WM_PID must be exactly one 32-bit value; any other length means there is no usable
        // pid.
        if (owner.size() != sizeof value)
            return false;
        std::memcpy(&value, owner.data(), sizeof value);
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr);
        // A window that is gone gives no attributes, so it counts as not viewable.
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        return value == static_cast<std::uint32_t>(pid) && viewable;
    };
    // A window mapped before the connection was made is in the tree; one mapped since, an event.
    std::optional<xcb_window_t> found;
    // A failed query gives a null tree, and the search goes straight to waiting for new maps.
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr);
    for (int i = 0; tree && i < xcb_query_tree_children_length(tree) && !found; ++i)
        if (ofProcess(xcb_query_tree_children(tree)[i]))
            found = xcb_query_tree_children(tree)[i];
    std::free(tree);
    while (!found) {
        const auto mapped = waitForMappedWindow(deadline);
        // A timeout ends the search; a mapped window of another process is passed over and the
        // wait goes on.
        if (!mapped)
            break;
        if (ofProcess(*mapped))
            found = mapped;
    }
    return found;
}

bool Connection::waitForPaint(xcb_window_t window, Clock::time_point deadline) const {
    // The far corner is read where the screen shows it: a window larger than the screen goes past
    // its edge.
    const Geometry size = geometry(window);
    const Geometry screen = geometry(root_);
    // Example: a window at x 1000 and 500 wide on a screen 1280 wide gives right = min(1500, 1280)
    // - 1000 = 280, so the far pixel is read at x 277.
    const int right = std::min(size.x + size.width, screen.width) - size.x;
    const int bottom = std::min(size.y + size.height, screen.height) - size.y;
    // Painted means that a pixel near the top left and one near the visible bottom right are both
    // not black. Each read is a round trip.
    const auto painted = [&] { return pixel(window, 2, 2) != 0 && pixel(window, right - 3, bottom - 3) != 0; };
    while (!painted()) {
        if (Clock::now() >= deadline)
            return false;
        // The check is polled rather than driven by events, so a failed read counts as unpainted
        // and is tried again.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

Geometry Connection::geometry(xcb_window_t window) const {
    xcb_get_geometry_reply_t* size = xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
    // The place is the window's origin translated to root coordinates, not the x and y of its
    // geometry, which are relative to its parent. A failed request gives zeros.
    xcb_translate_coordinates_reply_t* place =
        xcb_translate_coordinates_reply(connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr);
    Geometry result{place ? place->dst_x : 0, place ? place->dst_y : 0, size ? size->width : 0, size ? size->height : 0};
    std::free(size);
    std::free(place);
    return result;
}

std::vector<std::uint8_t> Connection::property(xcb_window_t window, const char* name) const {
    // Any type is accepted, up to 1 << 24 units of four bytes; a missing property or a failed
    // reply gives an empty vector.
    auto cookie = xcb_get_property(connection_, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 24);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, cookie, nullptr);
    std::vector<std::uint8_t> bytes;
    if (reply) {
        const auto* data = static_cast<const std::uint8_t*>(xcb_get_property_value(reply));
        bytes.assign(data, data + xcb_get_property_value_length(reply));
        std::free(reply);
    }
    return bytes;
}

std::uint32_t Connection::pixel(xcb_window_t window, int x, int y) const {
    auto cookie = xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<std::int16_t>(x),
                                static_cast<std::int16_t>(y), 1, 1, ~0u);
    xcb_get_image_reply_t* reply = xcb_get_image_reply(connection_, cookie, nullptr);
    std::uint32_t value = 0;
    if (reply && xcb_get_image_data_length(reply) >= 4)
        std::memcpy(&value, xcb_get_image_data(reply), 4);
    std::free(reply);
    return value & 0xffffff;
}

std::vector<std::uint32_t> Connection::pixels(xcb_window_t window, int width, int height) const {
    auto cookie = xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, static_cast<std::uint16_t>(width),
                                static_cast<std::uint16_t>(height), ~0u);
    xcb_get_image_reply_t* reply = xcb_get_image_reply(connection_, cookie, nullptr);
    std::vector<std::uint32_t> result;
    // 24-bit depth comes as 32 bits a pixel, rows without padding.
    if (reply && xcb_get_image_data_length(reply) >= width * height * 4) {
        result.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        std::memcpy(result.data(), xcb_get_image_data(reply), result.size() * 4);
        for (std::uint32_t& value : result)
            value &= 0xffffff;
    }
    std::free(reply);
    return result;
}

void Connection::requestClose(xcb_window_t window) const {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    // With no event mask, the event goes to the client that made the window, which is the program
    // and not a window manager.
    xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(connection_);
}

bool Connection::closeWindow(xcb_window_t window, Clock::time_point deadline) {
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // The mask is selected before the existence check, so a window destroyed between the check and
    // the request still sends its DestroyNotify here.
    xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
    // A window that is gone already has no attributes.
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr);
    const bool exists = attributes != nullptr;
    std::free(attributes);
    // A window that is already gone counts as closed, and no request is sent.
    if (!exists)
        return true;
    requestClose(window);
    return waitForEvent(
        [window](const xcb_generic_event_t& event) {
            return (event.response_type & 0x7f) == XCB_DESTROY_NOTIFY &&
                   reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window == window;
        },
        deadline);
}

// Only events of exactly this type with the sent bit set match, so one the server made itself does
// not; the 32 raw bytes are copied out.
std::optional<std::array<std::uint8_t, 32>> Connection::waitForSentEvent(std::uint8_t type, Clock::time_point deadline) {
    std::optional<std::array<std::uint8_t, 32>> sent;
    waitForEvent(
        [&](const xcb_generic_event_t& event) {
            if (event.response_type != (type | 0x80))  // the top bit marks an event a client sent
                return false;
            sent.emplace();
            std::memcpy(sent->data(), &event, sent->size());
            return true;
        },
        deadline);
    return sent;
}

std::vector<std::array<std::uint8_t, 32>> Connection::sentEventsSoFar(std::uint8_t type) {
    // A round trip: every event the server queued for this connection before it has arrived.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    std::vector<std::array<std::uint8_t, 32>> sent;
    // Every event read is freed, the unmatched ones included, so later waits never see them.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        if (event->response_type == (type | 0x80)) {
            sent.emplace_back();
            std::memcpy(sent.back().data(), event, sent.back().size());
        }
        std::free(event);
    }
    return sent;
}

bool Connection::waitForReparent(xcb_window_t window, bool onto, Clock::time_point deadline) {
    return waitForEvent(
        [&](const xcb_generic_event_t& event) {
            if ((event.response_type & 0x7f) != XCB_REPARENT_NOTIFY)
                return false;
            const auto& moved = reinterpret_cast<const xcb_reparent_notify_event_t&>(event);
            // With onto true, this waits for the window to be reparented onto the root; with onto
            // false, it waits for a move onto any other parent.
            return moved.window == window && (moved.parent == root_) == onto;
        },
        deadline);
}

bool Connection::syncWithProgram(xcb_window_t window, Clock::time_point deadline) {
    const xcb_atom_t protocols = atom("WM_PROTOCOLS"), ping = atom("_NET_WM_PING");
    // Two pings are sent in turn, each waited for before the next, and each takes a new id from
    // pings_.
    for (int answers = 0; answers < 2; ++answers) {
        const std::uint32_t id = pings_++;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = protocols;
        message.data.data32[0] = ping;
        message.data.data32[1] = id;
        // The answer is expected back on the root with all three words as sent; the root's
        // substructure selection lets this connection see it.
        message.data.data32[2] = window;
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);
        const bool answered = waitForEvent(
            [&](const xcb_generic_event_t& event) {
                if ((event.response_type & 0x7f) != XCB_CLIENT_MESSAGE)
                    return false;
                const auto& answer = reinterpret_cast<const xcb_client_message_event_t&>(event);
                return answer.window == root_ && answer.type == protocols && answer.data.data32[0] == ping &&
                       answer.data.data32[1] == id && answer.data.data32[2] == window;
            },
            deadline);
        if (!answered)
            return false;
    }
    return true;
}

bool Connection::syncWithWindowManager(Clock::time_point deadline) {
    const xcb_window_t probe = requestor();
    const xcb_atom_t extents = atom("_NET_FRAME_EXTENTS");
    // The old value is deleted first, so only a value written after this request can end the wait.
    // The PropertyNotify for the deletion itself fails the state check below.
    xcb_delete_property(connection_, probe, extents);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = probe;
    message.type = atom("_NET_REQUEST_FRAME_EXTENTS");
    // Sent to the root with the redirect mask, where a window manager that selects substructure
    // redirects receives it.
    xcb_send_event(connection_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection_);
    return waitForEvent(
        [&](const xcb_generic_event_t& event) {
            if ((event.response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                return false;
            const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            // The probe window selects property changes when it is made, which is how this event
            // arrives.
            return change.window == probe && change.atom == extents && change.state == XCB_PROPERTY_NEW_VALUE;
        },
        deadline);
}

void Connection::askWindowManager(xcb_window_t window, const char* type,
                                  const std::array<std::uint32_t, 5>& data) const {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(type);
    for (std::size_t i = 0; i < data.size(); ++i)
        message.data.data32[i] = data[i];
    xcb_send_event(connection_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection_);
}

xcb_window_t Connection::requestor() {
    if (requestor_ == 0) {
        requestor_ = xcb_generate_id(connection_);
        // Never mapped; it hears of changes to its properties, which answers are written into.
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, requestor_, root_, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    }
    return requestor_;
}

bool Connection::convertClipboard(const char* target, std::optional<std::vector<std::uint8_t>>& bytes,
                                  Clock::time_point deadline) {
    // The answer is asked into a property of the requestor window, named by the third atom.
    const xcb_atom_t clipboard = atom("CLIPBOARD"), wanted = atom(target), property = atom("FEECALC_CLIPBOARD");
    xcb_convert_selection(connection_, requestor(), clipboard, wanted, property, XCB_CURRENT_TIME);
    xcb_flush(connection_);
    bool given = false;
    const bool answered = waitForEvent(
        [&](const xcb_generic_event_t& event) {
            if ((event.response_type & 0x7f) != XCB_SELECTION_NOTIFY)
                return false;
            const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(event);
            // Only the answer matching this request's requestor, selection and target ends the
            // wait; a selection notify for anything else is dropped.
            if (notify.requestor != requestor_ || notify.selection != clipboard || notify.target != wanted)
                return false;
            // An owner that refuses the conversion answers with no property, which leaves bytes
            // empty.
            given = notify.property != XCB_NONE;
            return true;
        },
        deadline);
    // bytes is cleared even when the wait fails, so a caller never sees a stale value.
    bytes.reset();
    if (given) {
        // The answer waits in a property of the requesting window.
        bytes = this->property(requestor_, "FEECALC_CLIPBOARD");
        // Deleting the property after reading it leaves the requestor without it for the next
        // conversion.
        xcb_delete_property(connection_, requestor_, property);
        xcb_flush(connection_);
    }
    return answered;
}

xcb_window_t Connection::selectionOwner(const char* selection) const {
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, atom(selection)), nullptr);
    const xcb_window_t owner = reply ? reply->owner : xcb_window_t{XCB_NONE};
    std::free(reply);
    return owner;
}

std::optional<Connection::ClipboardHolder> Connection::clipboardHolder(Clock::time_point deadline) {
    ClipboardHolder holder;
    holder.owner = selectionOwner("CLIPBOARD");
    // With no owner, the holder is returned with since left as it is.
    if (holder.owner == XCB_NONE)
        return holder;
    std::optional<std::vector<std::uint8_t>> time;
    // Returns nullopt only when the owner gives no answer in time; a refused or odd-sized
    // TIMESTAMP keeps the holder with since unchanged.
    if (!convertClipboard("TIMESTAMP", time, deadline))
        return std::nullopt;
    if (time && time->size() == sizeof(std::uint32_t)) {
        std::uint32_t since = 0;
        std::memcpy(&since, time->data(), sizeof since);
        holder.since = since;
    }
    return holder;
}

std::optional<std::string> Connection::clipboardTextAfter(const ClipboardHolder& before, Clock::time_point deadline) {
    // Step 1: wait for a new copy to take the selection. A new holder window is seen at once; the
    // same window is asked since when it holds it, briefly each time, as a holder still serving a
    // large paste to someone else answers nobody until it is done.
    for (;;) {
        const xcb_window_t owner = selectionOwner("CLIPBOARD");
        // A different owner window means a new copy at once, with nothing to ask it.
        if (owner != XCB_NONE && owner != before.owner)
            break;
        if (owner != XCB_NONE) {
            // Each ask is capped at 500 ms, so a busy holder costs one short wait before the loop
            // checks the deadline again.
            const auto now = clipboardHolder(std::min(deadline, Clock::now() + std::chrono::milliseconds(500)));
            if (now && *now != before)
                break;
        }
        if (Clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Step 2: ask the new holder for the text.
    std::optional<std::vector<std::uint8_t>> text;
    // A refused or unanswered conversion gives nullopt; the bytes are returned as they come, taken
    // to be UTF-8.
    if (!convertClipboard("UTF8_STRING", text, deadline) || !text)
        return std::nullopt;
    return std::string(text->begin(), text->end());
}

}  // namespace feecalc::x11
