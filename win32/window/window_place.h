// Where the window opens: centred on the work area of the primary monitor, and kept inside it.
#pragma once

#include <windows.h>

namespace feecalc::win32 {

// Returns the outer top-left corner of a window of outer size (width x height) on a work area:
// centred, each half truncated toward zero, then moved so that the whole window lies inside the
// work area where it fits; where it does not, its top-left corner goes to the work area's, so
// that the title bar, the system menu first, stays in reach.
//   windowPlace({551, 537}, {0, 0, 1024, 768})     -> (236, 115)
//   windowPlace({551, 537}, {0, 0, 1024, 740})     -> (236, 101)   above a taskbar of 28
//   windowPlace({816, 797}, {0, 0, 1366, 728})     -> (275, 0)     too tall: the title bar stays
//   windowPlace({551, 537}, {1024, 0, 1824, 600})  -> (1148, 31)   a second monitor
POINT windowPlace(SIZE outer, const RECT& workArea);

// The work area (the screen less the taskbar and docked bars) of the primary monitor.
RECT primaryWorkArea();

}  // namespace feecalc::win32
