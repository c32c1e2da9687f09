// The calculator window on Win32: one window procedure that dispatches on the message, the 70
// controls made in one loop from the control table, and the CalculatorWindow (FeeSheet and the
// operations the handlers and the window's keys use) over them.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <windows.h>

#include "win32/platform/dpi.h"
#include "win32/window/fonts.h"
#include "win32/window/window_keys.h"
#include "window/calculator_window.h"
#include "window/keyboard_order.h"
#include "window/window_description.h"

namespace feecalc::win32 {

// The window's style: a fixed dialog frame with the system menu, the close box and a minimise
// box, no maximise box and no resizing.
inline constexpr DWORD kMainWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
inline constexpr DWORD kMainWindowExStyle = 0;
inline constexpr wchar_t kMainWindowClass[] = L"FeecalcCalculatorWindow";

class MainWindow final : public feecalc::ui::CalculatorWindow {
public:
    // Builds the window description describes, which must pass descriptionProblem: an invisible
    // tool window first, then the window it owns (so that the window has no taskbar button),
    // titled kWindowTitle, with the program's icon where instance has it, every control in its
    // initial state (boxes empty, options unchecked, all visible and enabled), at the DPI of the
    // monitor, its client area 544 x 512 at 96 DPI, centred on the primary monitor's work area
    // (windowPlace). Not shown yet. Returns nullptr if a window or control cannot be made.
    static std::unique_ptr<MainWindow> create(const feecalc::ui::WindowDescription& description,
                                              HINSTANCE instance);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Shows the window and activates it; the first activation puts the focus into the first stop.
    void show();

    // Takes a key press meant for the window or one of its controls before the control sees it:
    // Tab, Shift+Tab, the arrows on a radio button and Esc (handleWindowKey), Esc for a separator
    // bar that is tracking, and Enter on a button (swallowed). Returns whether it was taken; a
    // message taken must not be dispatched. modifiers are those held for the message.
    bool takeKey(const MSG& message, KeyModifiers modifiers);

    // The window, the invisible window that owns it, and a control by name (nullptr if none).
    HWND handle() const { return window_; }
    HWND owner() const { return owner_; }
    HWND control(std::string_view name) const;
    int dpi() const { return scale_.dpi; }

    // FeeSheet over the edit boxes and the options, by control name, texts as UTF-8.
    // writeText replaces the whole text without filtering; an unknown name reads "" or false and
    // writes nothing.
    std::string readText(std::string_view box) const override;
    void writeText(std::string_view box, std::string_view text) override;
    bool isChecked(std::string_view option) const override;

    // The window operations, by control name (window/calculator_window.h). setChecked sends
    // BM_SETCHECK, which raises no BN_CLICKED. A hidden control keeps its text and state; hiding
    // the focused control leaves the focus held by the window in its place (focusedControl names
    // it), so that Tab goes on from there. focusControl selects the whole text of an edit box, as
    // the dialog manager does on Tab. click sends BM_CLICK. requestClose is the close box's
    // WM_SYSCOMMAND SC_CLOSE.
    void setChecked(std::string_view option, bool checked) override;
    void setControlVisible(std::string_view control, bool visible) override;
    bool isKeyboardStop(std::string_view control) const override;
    std::string_view focusedControl() const override;
    void focusControl(std::string_view control) override;
    void click(std::string_view control) override;
    void requestClose() override;

private:
    MainWindow(const feecalc::ui::WindowDescription& description, HINSTANCE instance);
    bool build();
    bool makeControls();
    void placeAll();
    void applyFonts();
    void applyIcons();
    void placeWindow();

    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void onCommand(HWND control, UINT notification);
    void onRightPressed(HWND control, const feecalc::ui::EventArgs& args);
    LRESULT onControlColour(HDC dc, HWND control);
    void onActivate(bool active, bool minimised);
    void restoreFocus();
    void onDpiChanged(int dpi, const RECT& suggested);

    // The row of the control named, and the control; nullptr for an unknown name or once the
    // window is gone.
    const feecalc::ui::ControlRow* rowNamed(std::string_view name, HWND& handle) const;
    // The row index of a control of the window, or -1.
    int rowOf(HWND control) const;

    HINSTANCE instance_;
    std::vector<feecalc::ui::ControlRow> rows_;
    std::vector<feecalc::ui::Handler> handlers_;
    std::vector<feecalc::ui::AccessibleRow> names_;
    std::vector<feecalc::ui::SeparatorName> separatorNames_;
    feecalc::ui::KeyboardOrder order_;
    std::vector<HWND> controls_;  // by row
    std::map<std::string, std::size_t, std::less<>> rowByName_;
    HWND owner_ = nullptr;
    HWND window_ = nullptr;
    DpiScale scale_;
    ControlFonts fonts_;
    HICON bigIcon_ = nullptr;
    HICON smallIcon_ = nullptr;
    HWND focusAtDeactivation_ = nullptr;
    std::string heldFocus_;  // the hidden control the window holds the focus for
    bool quietDestroy_ = false;  // destroyed by the program, not closed: no quit request
};

}  // namespace feecalc::win32
