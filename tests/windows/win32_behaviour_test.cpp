// The calculator window on Win32 at work: its FeeSheet, the option handlers and the Calculate
// button, the whole-number box, the keyboard order and the window's keys, the right press on the
// loan options and the separator bars' tracking.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <windows.h>
#include <commctrl.h>

#include "tests/windows/win32_window_fixture.h"
#include "win32/controls/option_button.h"
#include "win32/controls/separator_bar.h"
#include "win32/platform/wide_text.h"

namespace {

using feecalc::win32::KeyModifiers;

// Keeps the arguments of each right press the window is told of in the EventArgs data points to.
LRESULT CALLBACK rightPressSpy(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    // Copies the EventArgs that lParam points to into the struct given as subclass data. Every
    // message is still passed on with DefSubclassProc, so the window handles it as usual.
    if (message == feecalc::win32::kRightPressedMessage)
        *reinterpret_cast<feecalc::ui::EventArgs*>(data) = *reinterpret_cast<const feecalc::ui::EventArgs*>(lParam);
    return DefSubclassProc(window, message, wParam, lParam);
}
using feecalc::win32::testing::Win32WindowTest;

TEST_F(Win32WindowTest, BoxesGiveBackExactlyTheTextWritten) {
    // The window must hold and return all 40000 characters, so writeText must not be cut off at
    // the control's limit.
    const std::string longText(40000, '7');  // past the EDIT control's default limit of 32767
    // The texts include full-width digits, an emoji written as a surrogate pair, "" and "-0".
    // Writing tidies none of them, not even in 编辑框1.
    const std::string texts[] = {"成交价格", "１２３４５．６", "12 ab", "", "4.5e+13", "😀 年", "-0", longText};
    for (const std::string& text : texts) {
        for (const char* box : {"编辑框1", "编辑框9", "编辑框14"}) {
            SCOPED_TRACE(std::string(box) + ": " + text.substr(0, 20));
            window_->writeText(box, text);
            EXPECT_EQ(window_->readText(box), text);
            // Besides readText's answer, this checks the text the EDIT control itself shows.
            EXPECT_EQ(feecalc::win32::windowText(control(box)), feecalc::win32::wideText(text)) << "shown as written";
        }
    }
    // A hidden box answers all the same, and shows the last text when it comes back.
    window_->setControlVisible("编辑框3", false);
    window_->writeText("编辑框3", "16950");
    EXPECT_EQ(window_->readText("编辑框3"), "16950");
    window_->setControlVisible("编辑框3", true);
    EXPECT_EQ(feecalc::win32::windowText(control("编辑框3")), L"16950");
    // Asking a label for its text gives "", not the label's caption.
    EXPECT_EQ(window_->readText("标签1"), "") << "a label is no box";
}

// setChecked changes the state without raising any click notification, so no option handler runs.
TEST_F(Win32WindowTest, SetCheckedRaisesNoClick) {
    for (const char* option : {"选择框1", "选择框2", "选择框3", "选择框4", "选择框7", "选择框8", "单选框1", "单选框2"}) {
        SCOPED_TRACE(option);
        window_->setChecked(option, true);
        EXPECT_TRUE(window_->isChecked(option));
        window_->setChecked(option, false);
        EXPECT_FALSE(window_->isChecked(option));
        EXPECT_EQ(clickNotifications(option), 0);
    }
    // A click on 选择框8 hides 编辑框3 (see the next test), so 编辑框3 still showing proves that handler
    // never ran.
    EXPECT_TRUE(IsWindowVisible(control("编辑框3"))) << "选择框8's handler ran";
}

// The check boxes work in pairs (1/2, 3/4, 7/8): checking one clears its partner, and clicking the
// checked one again clears it. A radio button clicked again stays checked.
TEST_F(Win32WindowTest, ClicksRunTheOptionHandlers) {
    struct Case {
        const char* what;
        std::vector<const char*> clicks;
        std::vector<const char*> checked;  // every other option unchecked
        bool businessTaxShown;
    };
    const Case cases[] = {
        {"one option of a pair", {"选择框1"}, {"选择框1"}, true},
        {"the partner clears the first", {"选择框1", "选择框2"}, {"选择框2"}, true},
        {"the checked one clicked again clears it", {"选择框3", "选择框3"}, {}, true},
        {"deed tax high then low", {"选择框4", "选择框3"}, {"选择框3"}, true},
        {"five years hides the business tax", {"选择框8"}, {"选择框8"}, false},
        {"five years twice: neither, still hidden", {"选择框8", "选择框8"}, {}, false},
        {"five years then under five years", {"选择框8", "选择框7"}, {"选择框7"}, true},
        {"loan 40 % then 60 %", {"单选框1", "单选框2"}, {"单选框2"}, true},
        {"a checked radio button clicked again stays checked", {"单选框1", "单选框1"}, {"单选框1"}, true},
        {"pairs apart", {"选择框2", "选择框4", "选择框7", "单选框1"}, {"选择框2", "选择框4", "选择框7", "单选框1"}, true},
    };
    const char* options[] = {"选择框1", "选择框2", "选择框3", "选择框4", "选择框7", "选择框8", "单选框1", "单选框2"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* option : options)
            window_->setChecked(option, false);
        window_->setControlVisible("编辑框3", true);
        for (const char* click : c.clicks)
            window_->click(click);
        // Pending notifications are handled before any state is read.
        pumpMessages();
        for (const char* option : options) {
            // Each const char* in `checked` is compared with a string_view, so the text is
            // compared and not the pointer.
            const bool expected = std::find(c.checked.begin(), c.checked.end(), std::string_view(option)) != c.checked.end();
            EXPECT_EQ(window_->isChecked(option), expected) << option;
        }
        EXPECT_EQ(IsWindowVisible(control("编辑框3")) != FALSE, c.businessTaxShown);
    }
}

TEST_F(Win32WindowTest, CalculateButtonFillsTheResultsOfExampleA) {
    const std::pair<const char*, const char*> inputs[] = {
        {"编辑框9", "320000"}, {"编辑框10", "300000"}, {"编辑框11", "200000"}, {"编辑框16", "30"}, {"编辑框17", "90"},
    };
    for (const auto& [box, text] : inputs)
        window_->writeText(box, text);
    for (const char* option : {"选择框3", "选择框2", "选择框7", "单选框1"})
        window_->click(option);
    // BM_CLICK makes the button send its click notification to the window, as a mouse click would.
    SendMessageW(control("按钮1"), BM_CLICK, 0, 0);
    pumpMessages();
    const std::pair<const char*, const char*> results[] = {
        {"编辑框1", "4500"}, {"编辑框4", "20000"}, {"编辑框3", "16950"}, {"编辑框2", "2700"},
        {"编辑框8", "540"},  {"编辑框7", "900"},   {"编辑框6", "3200"},  {"编辑框15", "120000"},
        {"编辑框13", "2400"}, {"编辑框5", "1200"},  {"编辑框12", "600"},  {"编辑框14", "52990"},
    };
    for (const auto& [box, text] : results)
        EXPECT_EQ(window_->readText(box), text) << box;
}

// After the box loses the focus, the caret is at the smaller of where it was and the new text's
// length. "007" with the caret at 2 becomes "7" with the caret at 1, and "99999999999" keeps its
// caret at 4 in "2147483647".
TEST_F(Win32WindowTest, WholeNumberBoxTidiesItsTextWhenItLosesTheFocus) {
    struct Case {
        const char* text;
        DWORD selectionStart;
        const char* tidied;
        DWORD caret;  // where the caret is left
    };
    const Case cases[] = {
        {"1.9", 3, "1", 1},
        {"  42", 0, "42", 0},
        {"007", 2, "7", 1},
        {"0", 1, "", 0},
        {"-0", 0, "", 0},
        {"99999999999", 4, "2147483647", 4},
        {"-99999999999", 0, "-2147483648", 0},
        {"abc", 1, "", 0},
        {"4.5e+13", 5, "4", 1},
        {"", 0, "", 0},
        {"4500", 2, "4500", 2},  // already whole: untouched, the caret where it was
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        window_->writeText("编辑框1", c.text);
        window_->focusControl("编辑框1");
        // An equal start and end give a bare caret, with no selection.
        SendMessageW(control("编辑框1"), EM_SETSEL, c.selectionStart, c.selectionStart);
        window_->focusControl("编辑框2");
        EXPECT_EQ(window_->readText("编辑框1"), c.tidied);
        // Starting at 99 makes it show if EM_GETSEL fills nothing in.
        DWORD start = 99, end = 99;
        SendMessageW(control("编辑框1"), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, c.caret);
        EXPECT_EQ(end, c.caret);
    }
}

// "-３x" gives "-3" because the full-width digit is kept as ASCII. "\b" is a Backspace and removes
// the 2.
TEST_F(Win32WindowTest, WholeNumberBoxTakesDigitsAndMinusOnlyFromTheKeyboard) {
    struct Case {
        const char* box;
        const wchar_t* typed;
        const char* text;
    };
    const Case cases[] = {
        {"编辑框1", L"12a.5", "125"},
        {"编辑框1", L"-３x", "-3"},
        {"编辑框1", L"12\b", "1"},           // Backspace edits as usual
        {"编辑框1", L"4 5年", "45"},
        {"编辑框9", L"ab 1.5", "ab 1.5"},    // the other boxes take anything
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        // writeText is not filtered, so it empties each box before the typing.
        window_->writeText(c.box, "");
        window_->focusControl(c.box);
        typeText(c.typed);
        EXPECT_EQ(window_->readText(c.box), c.text);
    }
}

TEST_F(Win32WindowTest, TabAndShiftTabFollowTheKeyboardOrder) {
    const char* const order[] = {
        "编辑框1", "编辑框2", "编辑框3",  "编辑框4",  "编辑框6",  "编辑框7",  "编辑框8",  "编辑框9",  "编辑框10", "编辑框11",
        "选择框1", "选择框2", "选择框3",  "选择框4",  "编辑框12", "编辑框5",  "编辑框13", "编辑框14", "按钮1",    "选择框7",
        "选择框8", "编辑框15", "编辑框16", "编辑框17", "分隔条1",  "分隔条2",  "分隔条3",  "分隔条5",  "单选框1",  "单选框2",
    };
    constexpr int kStops = 30;
    ASSERT_EQ(window_->focusedControl(), order[0]);
    // pressKey returns true when the window takes the key itself. The 30th Tab wraps round to
    // order[0], which is why the index is taken modulo kStops.
    for (int i = 1; i <= kStops; ++i) {
        SCOPED_TRACE("Tab " + std::to_string(i));
        EXPECT_TRUE(pressKey(VK_TAB));
        EXPECT_EQ(window_->focusedControl(), order[i % kStops]);
    }
    // The first Shift+Tab, from order[0], wraps back to order[29], and each one after it steps
    // back one place.
    for (int i = kStops - 1; i >= 0; --i) {
        SCOPED_TRACE("Shift+Tab to " + std::string(order[i]));
        EXPECT_TRUE(pressKey(VK_TAB, KeyModifiers{.shift = true}));
        EXPECT_EQ(window_->focusedControl(), order[i]);
    }
    // Ctrl+Tab is left to the focused control, so the focus stays on 编辑框1.
    EXPECT_FALSE(pressKey(VK_TAB, KeyModifiers{.ctrl = true})) << "Ctrl+Tab is the control's";
    EXPECT_EQ(window_->focusedControl(), "编辑框1");
    // Tabbing across the radio buttons moves only the focus and checks neither of them.
    for (const char* option : {"单选框1", "单选框2"})
        EXPECT_FALSE(window_->isChecked(option)) << "the focus passing a radio button checks nothing";
}

TEST_F(Win32WindowTest, TabSkipsAHiddenBoxAndSelectsTheTextOfTheBoxItReaches) {
    // Clicking 选择框8 hides 编辑框3, so a Tab from 编辑框2 goes on to 编辑框4 and selects all five characters
    // of "20000".
    window_->click("选择框8");
    window_->writeText("编辑框4", "20000");
    window_->focusControl("编辑框2");
    pressKey(VK_TAB);
    EXPECT_EQ(window_->focusedControl(), "编辑框4");
    DWORD start = 99, end = 99;
    SendMessageW(control("编辑框4"), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 5u);
    pressKey(VK_TAB, KeyModifiers{.shift = true});
    EXPECT_EQ(window_->focusedControl(), "编辑框2");

    // A box hidden while it has the focus: the window holds the focus in its place.
    window_->setControlVisible("编辑框3", true);
    window_->focusControl("编辑框3");
    // Hiding the box that has the focus leaves the focus on it, and the next Tab goes on in
    // keyboard order.
    window_->setControlVisible("编辑框3", false);
    EXPECT_EQ(window_->focusedControl(), "编辑框3");
    pressKey(VK_TAB);
    EXPECT_EQ(window_->focusedControl(), "编辑框4");
}

TEST_F(Win32WindowTest, ActivationGivesTheFocusBackToTheControlThatHadIt) {
    ASSERT_EQ(window_->focusedControl(), "编辑框1") << "the first activation";
    window_->focusControl("编辑框9");
    // Another window of the desktop comes to the front, and then the calculator again.
    const HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    SetForegroundWindow(other);
    SetActiveWindow(other);
    // A window manager may refuse a program the activation it asks for (focus-stealing
    // prevention); the state after it is then not this window's to answer for.
    if (!waitUntil([&] { return GetActiveWindow() == other; })) {
        DestroyWindow(other);
        GTEST_SKIP() << "the window manager kept the other window inactive";
    }
    // While the other window is active, the calculator reports no focused control.
    EXPECT_EQ(window_->focusedControl(), "");
    SetForegroundWindow(window_->handle());
    SetActiveWindow(window_->handle());
    if (!waitUntil([&] { return GetActiveWindow() == window_->handle(); })) {
        DestroyWindow(other);
        GTEST_SKIP() << "the window manager kept the calculator inactive";
    }
    EXPECT_TRUE(waitUntil([&] { return window_->focusedControl() == "编辑框9"; }))
        << "the focus is in \"" << window_->focusedControl() << "\"";
    DestroyWindow(other);
}

TEST_F(Win32WindowTest, FocusArrivingAtARadioButtonRaisesNoClick) {
    window_->setChecked("单选框2", true);
    window_->focusControl("单选框1");  // the BUTTON control notifies BN_CLICKED here
    window_->focusControl("编辑框1");
    // The BUTTON control's notification is handled here, so its effect on the checks would show
    // below.
    pumpMessages();
    EXPECT_FALSE(window_->isChecked("单选框1"));
    EXPECT_TRUE(window_->isChecked("单选框2")) << "单选框1's clicked handler ran on a change of focus";
}

// On a radio button, each arrow key moves the focus to the other radio button and checks that one
// alone; up and left, and down and right, behave alike.
TEST_F(Win32WindowTest, ArrowKeysMoveTheLoanChoiceOnRadioButtonsOnly) {
    window_->focusControl("单选框1");
    struct Step {
        UINT key;
        const char* focus;  // and checked alone
    };
    const Step steps[] = {{VK_DOWN, "单选框2"}, {VK_UP, "单选框1"}, {VK_RIGHT, "单选框2"}, {VK_LEFT, "单选框1"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.focus);
        EXPECT_TRUE(pressKey(step.key));
        EXPECT_EQ(window_->focusedControl(), step.focus);
        EXPECT_TRUE(window_->isChecked(step.focus));
        EXPECT_FALSE(window_->isChecked(std::string_view(step.focus) == "单选框1" ? "单选框2" : "单选框1"));
    }
    // On a check box the window does not take the down arrow, so nothing changes and 单选框1 stays
    // checked.
    window_->focusControl("选择框1");
    EXPECT_FALSE(pressKey(VK_DOWN)) << "on a check box the arrows are the control's";
    EXPECT_FALSE(window_->isChecked("选择框1"));
    EXPECT_TRUE(window_->isChecked("单选框1"));
}

TEST_F(Win32WindowTest, RightPressUnchecksTheLoanOptionPressedAndGoesOnToIt) {
    feecalc::ui::EventArgs seen{};
    // The spy is installed with id 2 and given the address of `seen`, so each right-press message
    // writes into it.
    ASSERT_TRUE(SetWindowSubclass(window_->handle(), rightPressSpy, 2, reinterpret_cast<DWORD_PTR>(&seen)));
    struct Case {
        const char* what;
        const char* checked;
        const char* pressed;
        UINT message;
        WPARAM keys;
        const char* checkedAfter;  // "" for none
        std::uint8_t keysSeen;
    };
    // A right press unchecks only the radio button it lands on. A double press counts the same as
    // a press. MK_CONTROL and MK_SHIFT arrive as kCtrlKey and kShiftKey.
    const Case cases[] = {
        {"on the checked one", "单选框1", "单选框1", WM_RBUTTONDOWN, MK_RBUTTON, "", 0},
        {"on the other one", "单选框1", "单选框2", WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL, "单选框1", feecalc::ui::kCtrlKey},
        {"a double press", "单选框2", "单选框2", WM_RBUTTONDBLCLK, MK_RBUTTON | MK_SHIFT, "", feecalc::ui::kShiftKey},
        {"on a check box: no handler", "单选框2", "选择框1", WM_RBUTTONDOWN, MK_RBUTTON, "单选框2", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window_->setChecked("单选框1", false);
        window_->setChecked("单选框2", false);
        window_->setChecked(c.checked, true);
        seen = {};
        // The point (5,7) is in the pressed control's own coordinates, and the spy must see the
        // same 5 and 7.
        SendMessageW(control(c.pressed), c.message, c.keys, MAKELPARAM(5, 7));
        SendMessageW(control(c.pressed), WM_RBUTTONUP, 0, MAKELPARAM(5, 7));
        pumpMessages();
        for (const char* radio : {"单选框1", "单选框2"})
            EXPECT_EQ(window_->isChecked(radio), std::string_view(radio) == c.checkedAfter) << radio;
        EXPECT_FALSE(window_->isChecked("选择框1"));
        // Only presses on the radio buttons are reported, so the check box case has no arguments
        // to check.
        if (std::string_view(c.pressed).starts_with("单选框")) {
            EXPECT_EQ(seen.x, 5);
            EXPECT_EQ(seen.y, 7);
            EXPECT_EQ(seen.keys, c.keysSeen);
        }
    }
    EXPECT_EQ(clickNotifications("单选框1") + clickNotifications("单选框2"), 0) << "a right press is no click";
    RemoveWindowSubclass(window_->handle(), rightPressSpy, 2);
}

TEST_F(Win32WindowTest, EnterPressesNoButtonAndEscClosesTheWindow) {
    window_->writeText("编辑框9", "320000");
    window_->click("选择框3");
    window_->focusControl("按钮1");
    // The button has the focus and 编辑框9 and 选择框3 are set, so a calculation would fill 编辑框1.
    // Leaving it empty shows that Enter ran nothing.
    EXPECT_TRUE(pressKey(VK_RETURN)) << "Enter on a button is swallowed";
    EXPECT_EQ(window_->readText("编辑框1"), "") << "Enter ran the calculation";
    window_->focusControl("编辑框9");
    // F1 and Shift+Esc are not the window's keys; only Esc with no modifier closes it.
    EXPECT_FALSE(pressKey(VK_F1));
    EXPECT_FALSE(pressKey(VK_ESCAPE, KeyModifiers{.shift = true}));
    ASSERT_NE(window_->handle(), nullptr) << "Shift+Esc closed the window";

    // A hand-built Esc key-down is given straight to takeKey. Closing destroys the window, so
    // handle() becomes nullptr, and a WM_QUIT with exit code 0 is posted.
    const MSG esc{GetFocus(), WM_KEYDOWN, VK_ESCAPE, 1, 0, {}};
    EXPECT_TRUE(window_->takeKey(esc, {}));
    EXPECT_EQ(window_->handle(), nullptr) << "Esc left the window open";
    MSG quit;
    ASSERT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "no quit request";
    EXPECT_EQ(quit.wParam, 0u);
}

TEST_F(Win32WindowTest, SeparatorBarTracksUpAndDownAndMovesNothing) {
    enum class End { Release, Esc, RightPress, CaptureLost };
    const std::pair<const char*, End> ends[] = {
        {"release", End::Release}, {"Esc", End::Esc}, {"right press", End::RightPress}, {"capture lost", End::CaptureLost}};
    RECT client;
    GetClientRect(window_->handle(), &client);
    for (const char* name : {"分隔条1", "分隔条2"}) {
        const HWND bar = control(name);
        const RECT before = placeOf(name);
        for (const auto& [what, end] : ends) {
            SCOPED_TRACE(std::string(name) + ", " + what);
            // A left press at y = 2 starts tracking with the mouse captured, and the ghost begins
            // at the bar's top.
            SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
            ASSERT_TRUE(feecalc::win32::isTracking(bar));
            EXPECT_EQ(GetCapture(), bar);
            EXPECT_EQ(feecalc::win32::ghostTop(bar), before.top);
            // Moving to y = 22 is 20 pixels below the press, so the ghost moves down by 20. The x
            // of 300 changes nothing.
            SendMessageW(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(300, 2 + 20));  // sideways too
            EXPECT_EQ(feecalc::win32::ghostTop(bar), before.top + 20);
            // Casting through WORD carries −2000 as a 16-bit value in lParam. The ghost is clamped
            // to the top of the client area, 0.
            SendMessageW(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2, static_cast<WORD>(-2000)));
            EXPECT_EQ(feecalc::win32::ghostTop(bar), 0) << "the ghost stays in the client area";
            SendMessageW(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2, 3000));
            // The lower clamp keeps the whole bar inside the client area, so its top can go no
            // lower than the bottom minus the bar's height.
            EXPECT_EQ(feecalc::win32::ghostTop(bar), client.bottom - (before.bottom - before.top));
            switch (end) {
            case End::Release: SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(2, 3000)); break;
            case End::Esc: EXPECT_TRUE(pressKey(VK_ESCAPE)); break;
            case End::RightPress: SendMessageW(bar, WM_RBUTTONDOWN, MK_RBUTTON | MK_LBUTTON, MAKELPARAM(2, 3000)); break;
            // Giving the capture to the window takes it away from the bar, and then the capture is
            // released.
            case End::CaptureLost: SetCapture(window_->handle()); ReleaseCapture(); break;
            }
            pumpMessages();
            EXPECT_FALSE(feecalc::win32::isTracking(bar));
            EXPECT_EQ(GetCapture(), nullptr);
            ASSERT_NE(window_->handle(), nullptr) << "Esc while tracking closed the window";
            // However the tracking ends, the bar keeps its place: only the ghost ever moved.
            const RECT after = placeOf(name);
            EXPECT_EQ(after.top, before.top);
            EXPECT_EQ(after.left, before.left);
        }
    }
}

}  // namespace
