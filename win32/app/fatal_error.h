// The fatal errors: told in a modal box with the error icon and one OK button, after which the
// program ends with kFatalExitCode.
#pragma once

#include <string_view>

namespace feecalc::win32 {

// Shows message in the error box (owned by no window) and returns kFatalExitCode once it is
// dismissed. A reserve of memory held since the start (holdMemoryReserve) is given back first, so
// that the box can be shown when memory has run out.
int reportFatalError(std::wstring_view message);

// Holds the reserve reportFatalError gives back: address space only, never touched.
void holdMemoryReserve();

// The messages of the fatal errors.
inline constexpr std::wstring_view kOutOfMemoryMessage = L"内存不足，计算器无法继续运行。";
inline constexpr std::wstring_view kNoWindowMessage = L"无法创建计算器窗口，程序无法启动。";
inline constexpr std::wstring_view kBrokenDescriptionMessage = L"计算器窗口的描述有误（%s），程序无法启动。";

}  // namespace feecalc::win32
