/*
 * Shows an unrecoverable error in a message box and returns the exit code. Freeing the 1 MiB
 * reserve first leaves memory for the string and the box after an allocation has failed.
 */
#include "win32/app/fatal_error.h"

#include <memory>
#include <new>
#include <string>

#include <windows.h>

#include "win32/platform/callback_guard.h"

namespace feecalc::win32 {

namespace {
constexpr std::size_t kReserveBytes = std::size_t{1} << 20;
std::unique_ptr<char[]> reserve;
constexpr wchar_t kCaption[] = L"二手房过户税费计算器";
}  // namespace

// With nothrow, a failed reservation leaves reserve null, and the later reset then does nothing.
void holdMemoryReserve() { reserve.reset(new (std::nothrow) char[kReserveBytes]); }

int reportFatalError(std::wstring_view message) {
    reserve.reset();
    const std::wstring text(message);
    MessageBoxW(nullptr, text.c_str(), kCaption, MB_ICONERROR | MB_OK);
    return kFatalExitCode;
}

}  // namespace feecalc::win32
