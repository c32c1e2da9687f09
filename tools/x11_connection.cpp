#include "tools/x11_connection.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace feecalc::x11 {

namespace {
using Clock = std::chrono::steady_clock;
}  // namespace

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
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
}

Connection::~Connection() { xcb_disconnect(connection_); }

xcb_atom_t Connection::atom(const char* name) const {
    auto cookie = xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, cookie, nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return result;
}

std::optional<xcb_window_t> Connection::waitForMappedWindow(Clock::time_point deadline) {
    while (Clock::now() < deadline) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection_);
        if (!event) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            continue;
        }
        std::optional<xcb_window_t> mapped;
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            if (map->event == root_ && !map->override_redirect)
                mapped = map->window;
        }
        std::free(event);
        if (mapped)
            return mapped;
    }
    return std::nullopt;
}

Geometry Connection::geometry(xcb_window_t window) const {
    xcb_get_geometry_reply_t* size = xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
    xcb_translate_coordinates_reply_t* place =
        xcb_translate_coordinates_reply(connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr);
    Geometry result{place ? place->dst_x : 0, place ? place->dst_y : 0, size ? size->width : 0, size ? size->height : 0};
    std::free(size);
    std::free(place);
    return result;
}

std::vector<std::uint8_t> Connection::property(xcb_window_t window, const char* name) const {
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
    xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(connection_);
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
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, requestor_, root_, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    }
    return requestor_;
}

void Connection::takeClipboard() {
    xcb_set_selection_owner(connection_, requestor(), atom("CLIPBOARD"), XCB_CURRENT_TIME);
    xcb_flush(connection_);
}

std::optional<std::string> Connection::clipboardText(Clock::time_point deadline) {
    const xcb_atom_t clipboard = atom("CLIPBOARD");
    // Step 1: wait for the copy to take the selection over.
    for (;;) {
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, clipboard), nullptr);
        const xcb_window_t window = owner ? owner->owner : XCB_NONE;
        std::free(owner);
        if (window != XCB_NONE && window != requestor())
            break;
        if (Clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Step 2: ask the owner for the text and wait for its answer.
    const xcb_atom_t property = atom("FEECALC_CLIPBOARD");
    xcb_convert_selection(connection_, requestor(), clipboard, atom("UTF8_STRING"), property, XCB_CURRENT_TIME);
    xcb_flush(connection_);
    bool answered = false;
    while (!answered && Clock::now() < deadline) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection_);
        if (!event) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            continue;
        }
        if ((event->response_type & 0x7f) == XCB_SELECTION_NOTIFY) {
            const auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event);
            answered = notify->requestor == requestor_ && notify->selection == clipboard;
            if (answered && notify->property == XCB_NONE) {
                std::free(event);
                return std::nullopt;
            }
        }
        std::free(event);
    }
    if (!answered)
        return std::nullopt;
    // Step 3: the answer waits in a property of the requesting window.
    const auto bytes = this->property(requestor_, "FEECALC_CLIPBOARD");
    xcb_delete_property(connection_, requestor_, property);
    xcb_flush(connection_);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace feecalc::x11
