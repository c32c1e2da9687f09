// A fresh calculator window for each test, built from the window description as the program
// builds it, shown, and driven by messages in this process: the window's own message loop step
// (MainWindow::takeKey, then dispatch) for keys, and the controls' own messages for the rest.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <windows.h>

#include "win32/window/main_window.h"
#include "window/window_description.h"

namespace feecalc::win32::testing {

class Win32WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Dispatches every message waiting, as the program's message loop does.
    void pumpMessages();

    // Dispatches messages until condition holds, waking for each message that comes (the window
    // manager's answers to activation come when they come); false if it still does not hold after
    // a generous time.
    template <typename Condition>
    bool waitUntil(Condition condition) {
        const ULONGLONG deadline = GetTickCount64() + kWaitMilliseconds;
        for (pumpMessages(); !condition(); pumpMessages()) {
            const ULONGLONG now = GetTickCount64();
            if (now >= deadline)
                return false;
            MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(deadline - now), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        }
        return true;
    }
    static constexpr ULONGLONG kWaitMilliseconds = 20000;

    // A key press on the focused control as the message loop sees it, with the modifiers given,
    // followed by its release. Returns whether the window took it.
    bool pressKey(UINT virtualKey, KeyModifiers modifiers = {});

    // Types text into the focused control, one WM_CHAR each, as TranslateMessage would make them.
    void typeText(std::wstring_view text);

    HWND control(std::string_view name) const;

    // The control's rectangle in the window's client area.
    RECT placeOf(std::string_view name) const;

    // The BN_CLICKED notifications each control has sent the window since the test began,
    // counted before the window sees them.
    int clickNotifications(std::string_view name) const;

    std::unique_ptr<MainWindow> window_;

private:
    static LRESULT CALLBACK countClicks(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                        DWORD_PTR data);
    std::map<HWND, int> clicks_;
};

}  // namespace feecalc::win32::testing
