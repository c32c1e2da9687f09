/*
 * Makes and shows a new calculator window before each test and destroys it after, counting through
 * a window subclass the BN_CLICKED notifications each control sends. The key, text and query
 * helpers all go through that window. Each input helper ends by pumping the queue, so posted
 * follow-ups are handled before the test looks.
 */
#include "tests/windows/win32_window_fixture.h"

#include <commctrl.h>

#include "win32/platform/callback_guard.h"

namespace feecalc::win32::testing {

void Win32WindowTest::SetUp() {
    clearOutOfMemory();
    window_ = MainWindow::create(feecalc::ui::kCalculatorWindow, GetModuleHandleW(nullptr));
    ASSERT_NE(window_, nullptr) << "the window could not be made";
    // Subclass id 1 is used, with this fixture as its data; TearDown removes it by the same
    // procedure and id before the window is destroyed.
    ASSERT_TRUE(SetWindowSubclass(window_->handle(), countClicks, 1, reinterpret_cast<DWORD_PTR>(this)));
    window_->show();
    SetForegroundWindow(window_->handle());
    pumpMessages();
}

void Win32WindowTest::TearDown() {
    if (window_ && window_->handle())
        RemoveWindowSubclass(window_->handle(), countClicks, 1);
    window_.reset();
    pumpMessages();
    EXPECT_FALSE(outOfMemoryNoted());
}

LRESULT CALLBACK Win32WindowTest::countClicks(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                              DWORD_PTR data) {
    // A non-zero lParam marks a notification from a control, as menus and accelerators send
    // WM_COMMAND with none.
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && lParam)
        ++reinterpret_cast<Win32WindowTest*>(data)->clicks_[reinterpret_cast<HWND>(lParam)];
    return DefSubclassProc(window, message, wParam, lParam);
}

void Win32WindowTest::pumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT)
            continue;  // a window closed by a test posts it; this loop has no end to make
        if (window_ && window_->takeKey(message, heldModifiers()))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

bool Win32WindowTest::pressKey(UINT virtualKey, KeyModifiers modifiers) {
    HWND focus = GetFocus();
    const MSG down{focus, WM_KEYDOWN, virtualKey, 1, 0, {}};
    const bool taken = window_->takeKey(down, modifiers);
    if (!taken && focus)
        SendMessageW(focus, WM_KEYDOWN, virtualKey, 1);
    if (HWND now = GetFocus())
        SendMessageW(now, WM_KEYUP, virtualKey, static_cast<LPARAM>(0xC0000001u));
    pumpMessages();
    return taken;
}

void Win32WindowTest::typeText(std::wstring_view text) {
    for (const wchar_t c : text)
        SendMessageW(GetFocus(), WM_CHAR, c, 1);
    pumpMessages();
}

HWND Win32WindowTest::control(std::string_view name) const {
    const HWND handle = window_->control(name);
    EXPECT_NE(handle, nullptr) << "no control " << name;
    return handle;
}

RECT Win32WindowTest::placeOf(std::string_view name) const {
    RECT place{};
    GetWindowRect(control(name), &place);
    MapWindowPoints(HWND_DESKTOP, window_->handle(), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

int Win32WindowTest::clickNotifications(std::string_view name) const {
    const auto found = clicks_.find(control(name));
    return found == clicks_.end() ? 0 : found->second;
}

}  // namespace feecalc::win32::testing
