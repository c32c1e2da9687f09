#include "win32/platform/callback_guard.h"

namespace feecalc::win32 {

namespace {
bool outOfMemory = false;  // the program has one thread
}  // namespace

void noteOutOfMemory() {
    outOfMemory = true;
    PostQuitMessage(kFatalExitCode);
}

bool outOfMemoryNoted() { return outOfMemory; }

void clearOutOfMemory() { outOfMemory = false; }

}  // namespace feecalc::win32
