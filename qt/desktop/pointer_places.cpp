#include "qt/desktop/pointer_places.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <QAbstractEventDispatcher>
#include <QByteArray>
#include <QGuiApplication>
#include <xcb/xcb.h>

#include "qt/qt_compat.h"

namespace feecalc::ui {

namespace {

constexpr char kXInput[] = "XInputExtension";
// XInput 2's event types of a press and a motion.
constexpr std::uint16_t kXiButtonPress = 4, kXiMotion = 6;

// An XInput 2 device event as libxcb hands it on: the 32 bytes of the wire's first part, then the
// full sequence number libxcb puts in, then the rest of the wire. Places are 16.16 fixed point.
struct XiDeviceEvent {
    std::uint8_t responseType;
    std::uint8_t extension;
    std::uint16_t sequence;
    std::uint32_t length;
    std::uint16_t eventType;
    std::uint16_t deviceId;
    std::uint32_t time;
    std::uint32_t detail;
    std::uint32_t root;
    std::uint32_t event;
    std::uint32_t child;
    std::uint32_t fullSequence;
    std::int32_t rootX;
    std::int32_t rootY;
};

// The screen pixel a 16.16 fixed-point place lies in.
int pixelOf(std::int32_t fixed) { return static_cast<int>(std::floor(fixed / 65536.0)); }

}  // namespace

PointerPlaces::PointerPlaces() {
    xcb_connection_t* connection = x11Connection();
    auto* dispatcher = QAbstractEventDispatcher::instance();
    if (!connection || !dispatcher)
        return;
    xcb_query_extension_reply_t* xinput = xcb_query_extension_reply(
        connection, xcb_query_extension(connection, sizeof kXInput - 1, kXInput), nullptr);
    if (xinput && xinput->present)
        xinputOpcode_ = xinput->major_opcode;
    std::free(xinput);
    dispatcher->installNativeEventFilter(this);
    listening_ = true;
}

PointerPlaces::~PointerPlaces() {
    if (auto* dispatcher = QAbstractEventDispatcher::instance(); listening_ && dispatcher)
        dispatcher->removeNativeEventFilter(this);
}

std::optional<QPoint> PointerPlaces::at(Kind kind, std::uint32_t time) const {
    const std::size_t kept = std::min(count_, heard_.size());
    for (std::size_t back = 1; back <= kept; ++back) {
        const Heard& heard = heard_[(count_ - back) % heard_.size()];
        if (heard.kind == kind && heard.time == time)
            return heard.place;
    }
    return std::nullopt;
}

void PointerPlaces::hear(Kind kind, std::uint32_t time, QPoint place) {
    heard_[count_ % heard_.size()] = {kind, time, place};
    ++count_;
}

bool PointerPlaces::nativeEventFilter(const QByteArray& type, void* message, NativeEventResult*) {
    if (type != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7f) {
    case XCB_BUTTON_PRESS:
    case XCB_MOTION_NOTIFY: {
        // A press and a motion share their layout up to the places on the root.
        const auto* core = reinterpret_cast<const xcb_button_press_event_t*>(event);
        hear((event->response_type & 0x7f) == XCB_BUTTON_PRESS ? Kind::Press : Kind::Motion, core->time,
             QPoint(core->root_x, core->root_y));
        break;
    }
    case XCB_GE_GENERIC: {
        // Only XInput's device events are as long as XiDeviceEvent; another extension's may be shorter.
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        if (generic->extension != xinputOpcode_ ||
            (generic->event_type != kXiButtonPress && generic->event_type != kXiMotion))
            break;
        XiDeviceEvent device;
        std::memcpy(&device, event, sizeof device);
        hear(device.eventType == kXiButtonPress ? Kind::Press : Kind::Motion, device.time,
             QPoint(pixelOf(device.rootX), pixelOf(device.rootY)));
        break;
    }
    default:
        break;
    }
    return false;
}

}  // namespace feecalc::ui
