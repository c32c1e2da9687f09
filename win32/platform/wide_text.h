// The one place where the window's UTF-8 texts become the UTF-16 texts of the Unicode API and
// back. Bytes that are not UTF-8 come out as U+FFFD, and a lone surrogate as the same.
#pragma once

#include <string>
#include <string_view>

#include <windows.h>

namespace feecalc::win32 {

// Returns text (UTF-8) as UTF-16.
//   wideText("编辑框1") -> L"编辑框1"
inline std::wstring wideText(std::string_view text) {
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

// Returns text (UTF-16) as UTF-8.
//   utf8Text(L"１２") -> "１２"
inline std::string utf8Text(std::wstring_view text) {
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

// Returns the whole text of a window (an edit box's contents, a label's caption) as UTF-16.
inline std::wstring windowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

}  // namespace feecalc::win32
