// Where the window opens on a screen, for every toolkit alike.
#pragma once

namespace feecalc::ui {

// The outer size the window is centred for, whatever frame the window manager really draws: the
// client area with a dialog frame.
inline constexpr int kOuterWidth = 551;
inline constexpr int kOuterHeight = 537;

// The room, in the window's own pixels, kept for a window manager's frame where the window must fit
// a work area: more than any frame drawn by the desktops the window is tested on (UKUI's title bar
// is the tallest, 37 pixels at scale 1), which scale their frames with the desktop.
inline constexpr int kFrameRoomWidth = 16;
inline constexpr int kFrameRoomHeight = 48;

// Returns the start of a span of size centred on [low, high), each half truncated toward zero.
//   centredAlong(537, 0, 768)  -> 115
//   centredAlong(537, 0, 480)  -> -28
//   centredAlong(551, 1024, 1824) -> 1148
int centredAlong(int size, int low, int high);

// Returns start moved just far enough that a span of size from it lies inside [low, high); where
// the span is longer, low, so that a window's title bar and upper left, the system menu first,
// stay in reach.
//   keptInside(115, 560, 0, 768)  -> 115
//   keptInside(-28, 560, 0, 450)  -> 0
//   keptInside(300, 560, 46, 768) -> 208
int keptInside(int start, int size, int low, int high);

}  // namespace feecalc::ui
