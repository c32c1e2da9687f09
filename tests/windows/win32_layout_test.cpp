// The calculator window on Win32 as it opens: its frame, its controls at their places (at the
// DPI it opens at and after a change of DPI), their stacking order, fonts and initial states.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "tests/windows/win32_window_fixture.h"
#include "win32/platform/wide_text.h"
#include "win32/window/window_place.h"
#include "window/control_table.h"
#include "window/window_title.h"

namespace {

using namespace feecalc::ui;
using feecalc::win32::testing::Win32WindowTest;

// A length of the layout at dpi, rounded half up: written apart from the window's own scaling.
int atDpi(int layoutPixels, int dpi) { return (layoutPixels * dpi + 48) / 96; }

// Right and bottom add the separately rounded width and height to the rounded left and top, so a
// control's size does not shift with where it starts. At 144 DPI, a row with left 1 and width 1
// ends at 2 + 2 = 4, where scaling its end, 2, would give (288 + 48) / 96 = 3.
RECT expectedPlace(const ControlRow& row, int dpi) {
    return {atDpi(row.left, dpi), atDpi(row.top, dpi), atDpi(row.left, dpi) + atDpi(row.width, dpi),
            atDpi(row.top, dpi) + atDpi(row.height, dpi)};
}

// Rectangles are compared as this text, so a failed EXPECT_EQ prints all four edges of both
// places.
std::string text(const RECT& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ") - (" + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

class Win32LayoutTest : public Win32WindowTest {
protected:
    // Checks each row of kControlTable at dpi: first the control's place, then, for every row but
    // a separator bar, the font it was given, and last the client area's size. A failed font
    // lookup ends this helper early through ASSERT.
    void expectEveryControlAt(int dpi) {
        for (const ControlRow& row : kControlTable) {
            SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(dpi) + " DPI");
            EXPECT_EQ(text(placeOf(row.name)), text(expectedPlace(row, dpi)));
            if (row.kind == Kind::SeparatorBar)
                continue;
            LOGFONTW font{};
            const auto handle = reinterpret_cast<HFONT>(SendMessageW(control(row.name), WM_GETFONT, 0, 0));
            ASSERT_NE(handle, nullptr) << "a control left in the system font draws Chinese as boxes";
            // GetObjectW returns the bytes it wrote; any other count means the handle did not hold
            // a full LOGFONTW.
            ASSERT_EQ(GetObjectW(handle, sizeof font, &font), static_cast<int>(sizeof font));
            // Rows in the Gui face take kGuiFontHeight and ignore their own height.
            const int height = row.font.face == Face::Gui ? kGuiFontHeight : row.font.height;
            // A negative lfHeight is a character height in pixels, so a height of 12 at 120 DPI
            // must read -(1440 + 48) / 96 = -15.
            EXPECT_EQ(font.lfHeight, -atDpi(height, dpi));
            EXPECT_EQ(font.lfWeight, row.font.weight);
            // Every face other than Hei, the Gui face included, is expected under the second name.
            EXPECT_STREQ(font.lfFaceName, row.font.face == Face::Hei ? L"黑体" : L"宋体");
            EXPECT_EQ(font.lfCharSet, DEFAULT_CHARSET);
            EXPECT_EQ(font.lfQuality, PROOF_QUALITY);
        }
        RECT client;
        GetClientRect(window_->handle(), &client);
        // The client rectangle starts at 0, 0, so right and bottom are its width and height,
        // scaled as the controls are.
        EXPECT_EQ(client.right, atDpi(kClientWidth, dpi));
        EXPECT_EQ(client.bottom, atDpi(kClientHeight, dpi));
    }
};

TEST_F(Win32LayoutTest, ControlsSitAtTheirPlacesScaledByTheDpi) {
    const int dpi = window_->dpi();
    RecordProperty("dpi", dpi);
    expectEveryControlAt(dpi);

    // A move to a monitor of another DPI: every place and font again, at 125 %, and the window
    // where the system suggests, sized for the client area at that DPI.
    constexpr int kOtherDpi = 120;
    // The client size at 120 DPI is placed at 100, 50, then grown by AdjustWindowRectEx to the
    // outer rectangle for the window's own styles, since WM_DPICHANGED carries an outer rectangle.
    RECT suggested{100, 50, 100 + atDpi(kClientWidth, kOtherDpi), 50 + atDpi(kClientHeight, kOtherDpi)};
    AdjustWindowRectEx(&suggested, static_cast<DWORD>(GetWindowLongW(window_->handle(), GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(window_->handle(), GWL_EXSTYLE)));
    // Both words of wParam carry the new DPI, and lParam points at the suggested rectangle.
    // SendMessageW returns only after the window has handled the message, so the checks below see
    // the result.
    SendMessageW(window_->handle(), WM_DPICHANGED, MAKEWPARAM(kOtherDpi, kOtherDpi),
                 reinterpret_cast<LPARAM>(&suggested));
    expectEveryControlAt(kOtherDpi);
    RECT outer;
    GetWindowRect(window_->handle(), &outer);
    EXPECT_EQ(text(outer), text(suggested));
    // Two places worked out by hand: 编辑框3 sits one pixel lower than its row (145, not 144);
    // the notice line reaches the window's bottom right corner.
    EXPECT_EQ(text(placeOf("编辑框3")), text(RECT{390, 181, 460, 221}));
    EXPECT_EQ(text(placeOf("标签24")), text(RECT{70, 600, 680, 640}));
}

TEST_F(Win32LayoutTest, ControlsAreStackedInTheTablesOrder) {
    // GW_CHILD gives the topmost child and GW_HWNDNEXT the one below it, so the walk follows the
    // stacking order from the top.
    HWND child = GetWindow(window_->handle(), GW_CHILD);
    for (const ControlRow& row : kControlTable) {
        SCOPED_TRACE(std::string(row.name));
        EXPECT_EQ(child, control(row.name));
        child = GetWindow(child, GW_HWNDNEXT);
    }
    EXPECT_EQ(child, nullptr) << "the window has more children than the table has rows";
}

TEST_F(Win32LayoutTest, WindowHasAFixedDialogFrameAndNoTaskbarButton) {
    const HWND window = window_->handle();
    const auto style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    // WS_CAPTION is two style bits, so it is compared whole; a plain truth test would pass with
    // either bit alone.
    EXPECT_EQ(style & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME) << "the frame must not resize";
    EXPECT_EQ(feecalc::win32::windowText(window), feecalc::win32::wideText(kWindowTitle));
    // A class brush given as a system colour index plus one paints the window in that colour, here
    // the button face.
    EXPECT_EQ(GetClassLongPtrW(window, GCLP_HBRBACKGROUND), static_cast<ULONG_PTR>(COLOR_BTNFACE + 1));

    // Owned by a tool window that is never shown: the taskbar shows no button for it.
    const HWND owner = GetWindow(window, GW_OWNER);
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner, window_->owner());
    EXPECT_TRUE(GetWindowLongW(owner, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_FALSE(IsWindowVisible(owner));
    // WS_EX_APPWINDOW would bring a taskbar button back despite the hidden owner.
    EXPECT_FALSE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_APPWINDOW);

    // Centred on the primary monitor's work area, and inside it.
    RECT outer;
    GetWindowRect(window, &outer);
    RecordProperty("outer_size", std::to_string(outer.right - outer.left) + "x" + std::to_string(outer.bottom - outer.top));
    const RECT work = feecalc::win32::primaryWorkArea();
    // The expected corner is recomputed from the window's actual outer size, so this checks that
    // windowPlace placed the window, whatever that size is at this DPI.
    const POINT place = feecalc::win32::windowPlace({outer.right - outer.left, outer.bottom - outer.top}, work);
    EXPECT_EQ(outer.left, place.x);
    EXPECT_EQ(outer.top, place.y);
    EXPECT_GE(outer.left, work.left);
    EXPECT_GE(outer.top, work.top);
}

TEST(Win32WindowPlace, CentresOnTheWorkAreaAndKeepsTheTitleBarInReach) {
    struct Case {
        const char* what;
        SIZE outer;
        RECT work;
        POINT place;
    };
    // The expected corners follow work.left + (work width - outer width) / 2, rounded down, and
    // likewise for y. For example, 1024 - 551 = 473 gives 236, and -800 + (800 - 551) / 2 gives
    // -676. A dimension larger than the work area starts at its edge.
    const Case cases[] = {
        {"a 1024 x 768 screen", {551, 537}, {0, 0, 1024, 768}, {236, 115}},
        {"above a taskbar", {551, 537}, {0, 0, 1024, 740}, {236, 101}},
        {"a taskbar on the left", {551, 537}, {60, 0, 1024, 768}, {266, 115}},
        {"a second monitor to the right", {551, 537}, {1024, 0, 1824, 600}, {1148, 31}},
        {"a monitor above and left of the primary", {551, 537}, {-800, -600, 0, 0}, {-676, -569}},
        {"exactly fits", {551, 537}, {0, 0, 551, 537}, {0, 0}},
        {"too tall: the title bar stays at the top", {816, 797}, {0, 0, 1366, 728}, {275, 0}},
        {"too wide and too tall: the system menu stays in reach", {900, 800}, {10, 20, 810, 620}, {10, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const POINT place = feecalc::win32::windowPlace(c.outer, c.work);
        EXPECT_EQ(place.x, c.place.x);
        EXPECT_EQ(place.y, c.place.y);
    }
}

TEST_F(Win32LayoutTest, ControlsOpenInTheirInitialStates) {
    for (const ControlRow& row : kControlTable) {
        SCOPED_TRACE(std::string(row.name));
        const HWND handle = control(row.name);
        EXPECT_TRUE(IsWindowVisible(handle));
        EXPECT_TRUE(IsWindowEnabled(handle));
        EXPECT_EQ(feecalc::win32::windowText(handle), feecalc::win32::wideText(row.text));
        EXPECT_FALSE(GetWindowLongW(handle, GWL_STYLE) & WS_GROUP) << "the two radio buttons must form one group";
        switch (row.kind) {
        case Kind::EditBox:
            EXPECT_EQ(window_->readText(row.name), "");
            EXPECT_TRUE(GetWindowLongW(handle, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
            EXPECT_GT(SendMessageW(handle, EM_GETLIMITTEXT, 0, 0), 0xFFFF) << "an edit box has no length limit";
            break;
        case Kind::CheckBox:
        case Kind::RadioButton:
            EXPECT_EQ(SendMessageW(handle, BM_GETCHECK, 0, 0), BST_UNCHECKED);
            break;
        case Kind::PushButton:
            EXPECT_FALSE(SendMessageW(handle, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) << "no default button";
            break;
        default:
            break;
        }
    }
    EXPECT_EQ(window_->focusedControl(), "编辑框1");
}

}  // namespace
