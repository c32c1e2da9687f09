// The calculator on Windows: one window; exit code 0 when it is closed, -1 after a fatal error.
#include <windows.h>
#include <objbase.h>

#include "win32/app/fatal_error.h"
#include "win32/app/startup.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    feecalc::win32::holdMemoryReserve();
    // The window's thread is a single-threaded apartment, as a screen reader's calls expect.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const int exitCode = feecalc::win32::runCalculator();
    if (SUCCEEDED(com))
        CoUninitialize();
    return exitCode;
}
