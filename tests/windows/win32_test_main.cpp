// The Win32 window's tests: GoogleTest in a GUI thread that is a single-threaded apartment, as the
// program's is, in a process with the program's manifest (common controls 6).
#include <gtest/gtest.h>

#include <objbase.h>

#include "calc/float_env.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    feecalc::resetFloatingPoint();
    const int result = RUN_ALL_TESTS();
    CoUninitialize();
    return result;
}
