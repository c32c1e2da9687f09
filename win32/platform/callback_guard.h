// Memory that cannot be obtained is a fatal error at any time. A C++ exception must not unwind
// through the system's frames of a window procedure, so each procedure stops it at its own edge
// (guardCallback) and the message loop is asked to end; the program then shows the error box.
#pragma once

#include <new>

#include <windows.h>

namespace feecalc::win32 {

// The exit code of the process after a fatal error.
inline constexpr int kFatalExitCode = -1;

// Records that memory ran out inside a callback and posts the quit request with kFatalExitCode.
void noteOutOfMemory();

// Whether noteOutOfMemory has run since the last clearOutOfMemory.
bool outOfMemoryNoted();
void clearOutOfMemory();

// Runs body (returning LRESULT) and returns its result; a std::bad_alloc thrown in it is noted
// (noteOutOfMemory) and gives failed instead.
template <typename Body>
LRESULT guardCallback(Body&& body, LRESULT failed = 0) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        noteOutOfMemory();
        return failed;
    }
}

}  // namespace feecalc::win32
