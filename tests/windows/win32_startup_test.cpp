// The fatal path of the calculator's start-up on Win32: a window description with a problem is
// told in the error box, the window is never made, and the exit code is -1.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include <windows.h>

#include "win32/app/startup.h"
#include "win32/platform/wide_text.h"
#include "win32/window/main_window.h"
#include "window/control_table.h"

namespace {

using namespace feecalc::ui;

// What the error box showed; it is dismissed with OK as soon as it is active.
struct SeenBox {
    std::wstring text;
    std::wstring caption;
    bool calculatorWindowExisted = false;
    int boxes = 0;
};
SeenBox seen;
HHOOK hook = nullptr;

BOOL CALLBACK noteCalculatorWindow(HWND window, LPARAM found) {
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    if (std::wstring_view(className) == feecalc::win32::kMainWindowClass)
        *reinterpret_cast<bool*>(found) = true;
    return TRUE;
}

// Whether this thread has a calculator window (other tests' programs may show theirs meanwhile).
bool calculatorWindowOfThisThread() {
    bool found = false;
    EnumThreadWindows(GetCurrentThreadId(), noteCalculatorWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

LRESULT CALLBACK dismissBox(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        const auto box = reinterpret_cast<HWND>(wParam);
        wchar_t className[16] = {};
        GetClassNameW(box, className, 16);
        if (std::wstring_view(className) == L"#32770") {
            ++seen.boxes;
            seen.caption = feecalc::win32::windowText(box);
            // The message is the box's one static text control with text.
            for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
                GetClassNameW(child, className, 16);
                if (std::wstring_view(className) == L"Static" && GetWindowTextLengthW(child) > 0)
                    seen.text = feecalc::win32::windowText(child);
            }
            seen.calculatorWindowExisted = calculatorWindowOfThisThread();
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        }
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}

void doNothing(CalculatorWindow&, const EventArgs&) {}

TEST(Win32Startup, BrokenDescriptionShowsTheErrorBoxAndReturnsMinusOne) {
    constexpr std::array kHandlerForNoControl = {Handler{"按钮2", ControlEvent::Clicked, doNothing}};
    std::array<ControlRow, kControlCount> twoLabelsNamedAlike = kControlTable;
    twoLabelsNamedAlike[1].name = twoLabelsNamedAlike[2].name;
    WindowDescription brokenHandler = kCalculatorWindow;
    brokenHandler.handlers = kHandlerForNoControl;
    WindowDescription brokenTable = kCalculatorWindow;
    brokenTable.controls = twoLabelsNamedAlike;

    struct Case {
        const char* what;
        const WindowDescription* description;
        const wchar_t* problem;  // named in the box
    };
    const Case cases[] = {
        {"a handler naming no control", &brokenHandler, L"按钮2"},
        {"two controls of one name", &brokenTable, L"标签40"},
    };
    hook = SetWindowsHookExW(WH_CBT, dismissBox, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seen = {};
        EXPECT_EQ(feecalc::win32::runCalculator(*c.description), -1);
        EXPECT_EQ(seen.boxes, 1);
        EXPECT_NE(seen.text.find(c.problem), std::wstring::npos) << feecalc::win32::utf8Text(seen.text);
        EXPECT_EQ(seen.caption, L"二手房过户税费计算器");
        EXPECT_FALSE(seen.calculatorWindowExisted) << "the window was made from a broken description";
    }
    UnhookWindowsHookEx(hook);
}

}  // namespace
