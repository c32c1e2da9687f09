// Where the X server had the pointer at each press and motion it sent the program, in the
// screen's own pixels.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QPoint>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "qt/qt_compat.h"

namespace feecalc::ui {

// Qt gives a mouse event's place in window pixels rounded to whole ones: at a fractional scale
// (1.5 screen pixels to a window pixel) that is a screen pixel off now and then. This keeps the
// place the X server gave with the event itself, for the last presses and motions, both those of
// the core protocol and those of XInput 2, which Qt takes the mouse from where the server has it.
class PointerPlaces : public QAbstractNativeEventFilter {
public:
    enum class Kind { Press, Motion };

    // Listens to the program's X events from now on; hears nothing off X11.
    PointerPlaces();
    ~PointerPlaces() override;
    PointerPlaces(const PointerPlaces&) = delete;
    PointerPlaces& operator=(const PointerPlaces&) = delete;

    // The pointer's place on the root at the last press or motion the server sent at time (a
    // mouse event's timestamp); nothing when none was heard: off X11, long ago, or a mouse event
    // Qt made up itself.
    std::optional<QPoint> at(Kind kind, std::uint32_t time) const;

    bool nativeEventFilter(const QByteArray& type, void* message, NativeEventResult* result) override;

private:
    struct Heard {
        Kind kind = Kind::Press;
        std::uint32_t time = 0;
        QPoint place;
    };
    void hear(Kind kind, std::uint32_t time, QPoint place);

    bool listening_ = false;
    int xinputOpcode_ = -1;  // the XInput extension's events' major opcode; -1 where there is none
    std::array<Heard, 64> heard_{};  // a ring: a press and the motions that queue behind it
    std::size_t count_ = 0;          // heard so far; the next goes at count_ % size
};

}  // namespace feecalc::ui
