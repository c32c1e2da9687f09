/*
 * Builds the calculator's top-level window and its child controls from a window description, then
 * serves as the CalculatorWindow that the shared handler and keyboard code drive by control name.
 * create calls build, which registers classes and makes the hidden owner. build then creates the
 * window, which windowProc binds to this object on WM_NCCREATE, reads its DPI, makes the controls,
 * and applies fonts, icons and placement. Each control's id is its row index plus one, so rowOf
 * maps a handle back to its row and rowNamed maps a name to row and handle. focusAtDeactivation_
 * and heldFocus_ let activation and hiding put the focus back.
 */
#include "win32/window/main_window.h"

#include <algorithm>
#include <new>

#include <commctrl.h>
#include <oleacc.h>

#include "calc/fee_boxes.h"
#include "win32/accessibility/accessible_control.h"
#include "win32/controls/option_button.h"
#include "win32/controls/separator_bar.h"
#include "win32/controls/whole_number_box.h"
#include "win32/platform/callback_guard.h"
#include "win32/platform/dynamic_calls.h"
#include "win32/platform/wide_text.h"
#include "win32/resources/resource_ids.h"
#include "win32/window/control_classes.h"
#include "win32/window/owner_window.h"
#include "win32/window/window_drag.h"
#include "win32/window/window_place.h"
#include "window/window_title.h"

namespace feecalc::win32 {

namespace {
using feecalc::ui::ControlRow;
using feecalc::ui::Kind;

// These bits are added to each control class's own style; WS_CLIPSIBLINGS keeps a control from
// painting over siblings stacked above it.
constexpr DWORD kEveryControl = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;

COLORREF colourOf(feecalc::ui::Colour colour) {
    // Colour::None skips rgbOf and gives black, so a row without a colour draws black text.
    if (colour == feecalc::ui::Colour::None)
        return RGB(0, 0, 0);
    const feecalc::ui::Rgb rgb = feecalc::ui::rgbOf(colour);
    return RGB(rgb.red, rgb.green, rgb.blue);
}

// Check boxes and radio buttons hold a check state; isButton adds push buttons, the kinds that
// report BN_CLICKED and take BM_CLICK.
bool isOption(Kind kind) { return kind == Kind::CheckBox || kind == Kind::RadioButton; }
bool isButton(Kind kind) { return isOption(kind) || kind == Kind::PushButton; }

// The role a screen reader is told where the standard object says "client", as Wine's does for
// buttons and separators.
LONG roleOf(Kind kind) {
    switch (kind) {
    case Kind::EditBox: return ROLE_SYSTEM_TEXT;
    case Kind::CheckBox: return ROLE_SYSTEM_CHECKBUTTON;
    case Kind::RadioButton: return ROLE_SYSTEM_RADIOBUTTON;
    case Kind::PushButton: return ROLE_SYSTEM_PUSHBUTTON;
    case Kind::SeparatorBar: return ROLE_SYSTEM_SEPARATOR;
    // Both label kinds, like any kind not listed, fall through to static text.
    case Kind::Label:
    case Kind::TransparentLabel: break;
    }
    return ROLE_SYSTEM_STATICTEXT;
}

bool registerMainWindowClass(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSEXW window{};
    window.cbSize = sizeof window;
    // CS_DBLCLKS lets WM_LBUTTONDBLCLK reach handleMessage, which moves the window for it as for a
    // single press.
    window.style = CS_DBLCLKS;
    window.lpfnWndProc = procedure;
    window.hInstance = instance;
    window.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour index plus one stands for that colour's brush; it is the same face colour
    // onControlColour gives labels.
    window.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    window.lpszClassName = kMainWindowClass;
    // A class already registered, as by an earlier window in this process, counts as success.
    return RegisterClassExW(&window) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}
}  // namespace

MainWindow::MainWindow(const feecalc::ui::WindowDescription& description, HINSTANCE instance)
    : instance_(instance),
      rows_(description.controls.begin(), description.controls.end()),
      handlers_(description.handlers.begin(), description.handlers.end()),
      names_(description.names.begin(), description.names.end()),
      separatorNames_(description.separatorNames.begin(), description.separatorNames.end()),
      order_(rows_) {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        rowByName_.emplace(std::string(rows_[i].name), i);
}

std::unique_ptr<MainWindow> MainWindow::create(const feecalc::ui::WindowDescription& description,
                                               HINSTANCE instance) {
    // new is used rather than make_unique because the constructor is private; a failed build
    // leaves cleanup of whatever was made to the destructor.
    std::unique_ptr<MainWindow> window(new MainWindow(description, instance));
    if (!window->build())
        return nullptr;
    return window;
}

MainWindow::~MainWindow() {
    // This is set before DestroyWindow so the WM_DESTROY it causes posts no quit message.
    quietDestroy_ = true;
    if (window_)
        DestroyWindow(window_);
    if (owner_)
        DestroyWindow(owner_);
    if (bigIcon_)
        DestroyIcon(bigIcon_);
    if (smallIcon_)
        DestroyIcon(smallIcon_);
}

bool MainWindow::build() {
    INITCOMMONCONTROLSEX common{sizeof common, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&common);
    if (!registerMainWindowClass(instance_, windowProc) || !registerSeparatorBarClass(instance_))
        return false;
    owner_ = createOwnerWindow(instance_);
    if (!owner_)
        return false;
    // Made at the origin and placed once the DPI of its monitor is known.
    const std::wstring title = wideText(feecalc::ui::kWindowTitle);
    // this travels as the creation parameter, and windowProc stores the handle in window_ during
    // WM_NCCREATE, so the returned handle is only tested here.
    if (!CreateWindowExW(kMainWindowExStyle, kMainWindowClass, title.c_str(), kMainWindowStyle, 0, 0,
                         feecalc::ui::kClientWidth, feecalc::ui::kClientHeight, owner_, nullptr, instance_, this))
        return false;
    // This needs window_ set by windowProc; everything made after it uses the DPI of the window's
    // monitor.
    scale_ = DpiScale{dpiForWindow(window_)};
    if (!makeControls())
        return false;
    applyFonts();
    applyIcons();
    placeWindow();
    return true;
}

bool MainWindow::makeControls() {
    // Each control goes below the ones made before it, so the table's order is the stacking order.
    controls_.reserve(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const ControlRow& row = rows_[i];
        const ControlClass kind = controlClassOf(row.kind);
        // Ids start at 1 so that row 0 does not get id 0; rowOf undoes this, id 3 giving row 2.
        const auto id = static_cast<UINT>(i + 1);
        const RECT place = scale_.scale(RECT{row.left, row.top, row.left + row.width, row.top + row.height});
        HWND control = nullptr;
        if (row.kind == Kind::SeparatorBar) {
            control = createSeparatorBar(window_, kEveryControl | kind.style, place, colourOf(row.colour), id, instance_);
        } else {
            control = CreateWindowExW(kind.exStyle, kind.className, wideText(row.text).c_str(),
                                      kEveryControl | kind.style, place.left, place.top, place.right - place.left,
                                      place.bottom - place.top, window_,
                                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), instance_, nullptr);
        }
        // Controls made so far stay children of window_ and go with it when the failed window is
        // destroyed.
        if (!control)
            return false;
        controls_.push_back(control);
        bool subclassed = true;
        if (row.kind == Kind::EditBox)
            SendMessageW(control, EM_SETLIMITTEXT, 0, 0);  // no limit but the system's
        if (row.kind == Kind::Label)
            subclassed = moveWindowByLabel(control);
        if (row.kind == Kind::RadioButton)
            subclassed = markFocusClicks(control);
        // Only controls with a RightPressed handler get that subclass; an earlier failed subclass
        // short-circuits it and fails the whole build.
        if (std::any_of(handlers_.begin(), handlers_.end(), [&row](const feecalc::ui::Handler& handler) {
                return handler.control == row.name && handler.event == feecalc::ui::ControlEvent::RightPressed;
            }))
            subclassed = subclassed && reportRightPresses(control);
        if (!subclassed)
            return false;
    }
    // The stacking order is the table's whatever order the system gave the controls.
    for (std::size_t i = 1; i < controls_.size(); ++i)
        SetWindowPos(controls_[i], controls_[i - 1], 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The deed tax box becomes a whole-number box only when the table has it; a table without it
    // skips this step.
    if (const HWND deedTax = control(feecalc::names::kDeedTax); deedTax && !makeWholeNumberBox(deedTax))
        return false;
    // What a screen reader hears: the caption labels' texts, the separators' edges, the roles.
    for (const feecalc::ui::AccessibleRow& row : names_) {
        const auto found = rowByName_.find(row.control);
        // Accessible rows naming no control are skipped rather than failing the build.
        if (found == rowByName_.end())
            continue;
        const ControlRow& controlRow = rows_[found->second];
        AccessibleText text{wideText(feecalc::ui::accessibleName(row, rows_)),
                            wideText(feecalc::ui::accessibleDescription(row, rows_)), roleOf(controlRow.kind)};
        if (text.name.empty())
            text.name = wideText(controlRow.text);  // the button says what it does: 计算
        if (!giveAccessibleText(controls_[found->second], std::move(text)))
            return false;
    }
    // A separator name without its control is skipped; the role is always separator and the
    // description empty.
    for (const feecalc::ui::SeparatorName& bar : separatorNames_)
        if (const HWND separator = control(bar.control);
            separator && !giveAccessibleText(separator, {wideText(bar.name), L"", ROLE_SYSTEM_SEPARATOR}))
            return false;
    return true;
}

void MainWindow::placeAll() {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const ControlRow& row = rows_[i];
        // Each control is moved and sized from its unscaled row at the current scale, and the
        // stacking order from makeControls is left alone.
        SetWindowPos(controls_[i], nullptr, scale_.scale(row.left), scale_.scale(row.top), scale_.scale(row.width),
                     scale_.scale(row.height), SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void MainWindow::applyFonts() {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].kind != Kind::SeparatorBar)
            SendMessageW(controls_[i], WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.fontOf(rows_[i].font, scale_)),
                         TRUE);
}

void MainWindow::applyIcons() {
    const auto load = [this](int widthMetric, int heightMetric) {
        // Icon sizes come from the system metrics at the window's DPI, so each DPI change loads
        // fresh images.
        return static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(FEECALC_PROGRAM_ICON), IMAGE_ICON,
                                             systemMetricForDpi(widthMetric, scale_.dpi),
                                             systemMetricForDpi(heightMetric, scale_.dpi), LR_DEFAULTCOLOR));
    };
    const HICON big = load(SM_CXICON, SM_CYICON);
    const HICON small = load(SM_CXSMICON, SM_CYSMICON);
    if (!big || !small) {  // a program without the icon, such as a test: the system's
        if (big)
            DestroyIcon(big);
        if (small)
            DestroyIcon(small);
        return;
    }
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    // The old icons are destroyed only after the window holds the new ones, so the window never
    // points at a destroyed icon.
    if (bigIcon_)
        DestroyIcon(bigIcon_);
    if (smallIcon_)
        DestroyIcon(smallIcon_);
    bigIcon_ = big;
    smallIcon_ = small;
}

void MainWindow::placeWindow() {
    // The client size is scaled first and the frame is added at the same DPI; the outer size is
    // then centred on and kept inside the primary work area.
    const RECT client{0, 0, scale_.scale(feecalc::ui::kClientWidth), scale_.scale(feecalc::ui::kClientHeight)};
    const RECT outer = outerRectForClient(client, kMainWindowStyle, kMainWindowExStyle, scale_.dpi);
    const SIZE size{outer.right - outer.left, outer.bottom - outer.top};
    const POINT place = windowPlace(size, primaryWorkArea());
    SetWindowPos(window_, nullptr, place.x, place.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::show() {
    ShowWindow(window_, SW_SHOWNORMAL);
    // UpdateWindow paints at once rather than waiting for the queue.
    UpdateWindow(window_);
}

HWND MainWindow::control(std::string_view name) const {
    HWND handle = nullptr;
    // rowNamed leaves handle null for an unknown name, which is what control then returns.
    rowNamed(name, handle);
    return handle;
}

int MainWindow::rowOf(HWND control) const {
    // A control from another parent, or a handle that differs from the one stored for its id's
    // row, gives -1; after WM_NCDESTROY controls_ is empty, so every handle gives -1.
    if (!control || GetParent(control) != window_)
        return -1;
    const int id = GetDlgCtrlID(control);
    if (id < 1 || static_cast<std::size_t>(id) > controls_.size() || controls_[static_cast<std::size_t>(id - 1)] != control)
        return -1;
    return id - 1;
}

const ControlRow* MainWindow::rowNamed(std::string_view name, HWND& handle) const {
    const auto found = rowByName_.find(name);
    // The size check also covers controls_ being emptied at WM_NCDESTROY or only partly filled
    // during makeControls.
    if (found == rowByName_.end() || found->second >= controls_.size())
        return nullptr;
    handle = controls_[found->second];
    return &rows_[found->second];
}

std::string MainWindow::readText(std::string_view name) const {
    HWND handle = nullptr;
    const ControlRow* row = rowNamed(name, handle);
    // Only edit boxes are read; any other kind reads empty.
    return row && row->kind == Kind::EditBox ? utf8Text(windowText(handle)) : std::string();
}

void MainWindow::writeText(std::string_view name, std::string_view text) {
    HWND handle = nullptr;
    if (const ControlRow* row = rowNamed(name, handle); row && row->kind == Kind::EditBox)
        SetWindowTextW(handle, wideText(text).c_str());
}

bool MainWindow::isChecked(std::string_view name) const {
    HWND handle = nullptr;
    const ControlRow* row = rowNamed(name, handle);
    // A third state such as BST_INDETERMINATE reads as unchecked.
    return row && isOption(row->kind) && SendMessageW(handle, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void MainWindow::setChecked(std::string_view name, bool checked) {
    HWND handle = nullptr;
    if (const ControlRow* row = rowNamed(name, handle); row && isOption(row->kind))
        SendMessageW(handle, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void MainWindow::setControlVisible(std::string_view name, bool visible) {
    const HWND handle = control(name);
    if (!handle)
        return;
    if (!visible && GetFocus() == handle)
        heldFocus_ = name;  // the system gives the focus to the window as it hides the control
    // SW_SHOWNA shows the control without activating the window.
    ShowWindow(handle, visible ? SW_SHOWNA : SW_HIDE);
}

bool MainWindow::isKeyboardStop(std::string_view name) const {
    HWND handle = nullptr;
    const ControlRow* row = rowNamed(name, handle);
    if (!row || !takesFocus(row->kind))
        return false;
    // The control's own WS_VISIBLE bit is tested rather than IsWindowVisible, so a control counts
    // as a stop while the main window itself is hidden.
    return (GetWindowLongW(handle, GWL_STYLE) & WS_VISIBLE) && IsWindowEnabled(handle);
}

std::string_view MainWindow::focusedControl() const {
    const HWND focus = GetFocus();
    // When the window itself holds the focus, the answer is heldFocus_, which is empty when the
    // window holds it for no hidden control.
    if (focus && focus == window_)
        return heldFocus_;
    const int row = rowOf(focus);
    // The view points into rows_ or heldFocus_ and stays valid only until heldFocus_ changes.
    return row < 0 ? std::string_view() : rows_[static_cast<std::size_t>(row)].name;
}

void MainWindow::focusControl(std::string_view name) {
    HWND handle = nullptr;
    const ControlRow* row = rowNamed(name, handle);
    if (!row)
        return;
    // Clearing this first means focusedControl names the new control rather than a stale hidden
    // one.
    heldFocus_.clear();
    SetFocus(handle);
    if (row->kind == Kind::EditBox)
        SendMessageW(handle, EM_SETSEL, 0, -1);
}

void MainWindow::click(std::string_view name) {
    HWND handle = nullptr;
    if (const ControlRow* row = rowNamed(name, handle); row && isButton(row->kind))
        SendMessageW(handle, BM_CLICK, 0, 0);
}

// This takes the same path as the close box, so the close reaches WM_DESTROY and its quit message
// as a user's close would.
void MainWindow::requestClose() { SendMessageW(window_, WM_SYSCOMMAND, SC_CLOSE, 0); }

bool MainWindow::takeKey(const MSG& message, KeyModifiers modifiers) {
    // Only key downs for the window or one of its descendants are considered; everything else goes
    // on to dispatch.
    if ((message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) || !window_ ||
        (message.hwnd != window_ && !IsChild(window_, message.hwnd)))
        return false;
    const auto key = static_cast<UINT>(message.wParam);
    // While a separator bar tracks the mouse, Esc ends the tracking and closes nothing.
    if (const HWND captured = GetCapture(); isTracking(captured)) {
        // Any other key during tracking is left to normal dispatch.
        if (key != VK_ESCAPE)
            return false;
        SendMessageW(captured, WM_CANCELMODE, 0, 0);
        return true;
    }
    // No button is the default one: Enter presses none, and reaches none.
    if (key == VK_RETURN) {
        const int row = rowOf(message.hwnd);
        // Enter on a button is taken and dropped; Enter in any other control returns false and
        // reaches that control.
        return row >= 0 && isButton(rows_[static_cast<std::size_t>(row)].kind);
    }
    const auto windowKey = windowKeyOf(key, modifiers);
    // A key that handleWindowKey declines goes on to the control as usual.
    if (!windowKey || !feecalc::ui::handleWindowKey(*this, order_, *windowKey, focusedControl()))
        return false;
    // The keyboard moved the focus: from now on the controls show where it is, as in a dialog.
    if (window_ && *windowKey != feecalc::ui::WindowKey::Escape)
        SendMessageW(window_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    return true;
}

LRESULT CALLBACK MainWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Before WM_NCCREATE the user data is still zero, so messages that arrive earlier go to
    // DefWindowProcW.
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
        self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    return guardCallback([&] { return self->handleMessage(message, wParam, lParam); });
}

LRESULT MainWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // lParam is zero for menu and accelerator commands, which are ignored.
        if (lParam)
            onCommand(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
        return 0;
    case kRightPressedMessage:
        // wParam is the control, and lParam is read as a pointer to EventArgs during the call.
        onRightPressed(reinterpret_cast<HWND>(wParam), *reinterpret_cast<const feecalc::ui::EventArgs*>(lParam));
        return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
        return onControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    // A press on the background moves the window as the title bar would.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        startWindowMove(window_);
        return 0;
    case WM_ACTIVATE:
        // The high word is nonzero when the window is minimised.
        onActivate(LOWORD(wParam) != WA_INACTIVE, HIWORD(wParam) != 0);
        return 0;
    case WM_SETFOCUS:
        // While the window holds the focus for a hidden control it keeps it; otherwise the focus
        // passes on to a control.
        if (heldFocus_.empty())
            restoreFocus();
        return 0;
    case WM_DPICHANGED:
        onDpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_GETOBJECT:
        // A zero answer falls through to DefWindowProcW for the standard object.
        if (const LRESULT answer = accessibleObjectResult(
                window_, wParam, lParam, {wideText(feecalc::ui::kWindowTitleWords), L"", 0}))
            return answer;
        break;
    case WM_DESTROY:
        if (!quietDestroy_)
            PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY:
        // Clearing the user data sends later messages to DefWindowProcW, and emptying controls_
        // makes every lookup by name or handle fail.
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        window_ = nullptr;
        controls_.clear();
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

void MainWindow::onCommand(HWND control, UINT notification) {
    const int row = rowOf(control);
    // Only BN_CLICKED from buttons of this window runs handlers; a click flagged as a focus click
    // is dropped.
    if (row < 0 || notification != BN_CLICKED || !isButton(rows_[static_cast<std::size_t>(row)].kind) ||
        isFocusClick(control))
        return;
    feecalc::ui::runHandlers(*this, handlers_, rows_[static_cast<std::size_t>(row)].name,
                             feecalc::ui::ControlEvent::Clicked, {});
}

void MainWindow::onRightPressed(HWND control, const feecalc::ui::EventArgs& args) {
    const int row = rowOf(control);
    if (row >= 0)
        feecalc::ui::runHandlers(*this, handlers_, rows_[static_cast<std::size_t>(row)].name,
                                 feecalc::ui::ControlEvent::RightPressed, args);
}

LRESULT MainWindow::onControlColour(HDC dc, HWND control) {
    const int row = rowOf(control);
    // A control that is not one of this window's is treated as a label drawn in black.
    const Kind kind = row < 0 ? Kind::Label : rows_[static_cast<std::size_t>(row)].kind;
    if (kind == Kind::EditBox) {
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, RGB(255, 255, 255));
        // Stock objects and system colour brushes belong to the system and are not deleted.
        return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    }
    SetTextColor(dc, row < 0 ? RGB(0, 0, 0) : colourOf(rows_[static_cast<std::size_t>(row)].colour));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    // TRANSPARENT draws the text over whatever the returned brush painted.
    SetBkMode(dc, TRANSPARENT);
    if (kind == Kind::TransparentLabel)
        return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

void MainWindow::onActivate(bool active, bool minimised) {
    if (!active) {
        const HWND focus = GetFocus();
        // Only a focus inside this window is remembered; a focus elsewhere leaves the last
        // remembered control in place.
        if (focus && (focus == window_ || rowOf(focus) >= 0))
            focusAtDeactivation_ = focus;
        return;
    }
    // A minimised activation restores nothing; a later activation does.
    if (!minimised)
        restoreFocus();
}

// The control that had the focus at the last deactivation gets it back; the first stop when
// there is none, or when it can no longer take the focus.
void MainWindow::restoreFocus() {
    const HWND remembered = focusAtDeactivation_;
    // If the window itself was focused for a hidden control, it takes the focus back and keeps
    // holding it.
    if (remembered == window_ && !heldFocus_.empty()) {
        SetFocus(window_);
        return;
    }
    const int row = rowOf(remembered);
    // A remembered control that is now hidden, disabled or destroyed is passed over.
    if (row >= 0 && isKeyboardStop(rows_[static_cast<std::size_t>(row)].name)) {
        heldFocus_.clear();
        SetFocus(remembered);
        return;
    }
    // An empty first stop leaves the focus where it is.
    if (const std::string_view first = order_.firstStop(*this); !first.empty())
        focusControl(first);
}

void MainWindow::onDpiChanged(int dpi, const RECT& suggested) {
    scale_ = DpiScale{dpi};
    // Controls are rescaled and fonts re-sent at the new scale before fonts_.keepOnly(scale_)
    // runs, so the controls already use the fonts it keeps.
    placeAll();
    applyFonts();
    fonts_.keepOnly(scale_);
    applyIcons();
    // The system's suggested rectangle places and sizes the window for the new DPI.
    SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // TRUE erases the background, so nothing drawn at the old scale remains.
    InvalidateRect(window_, nullptr, TRUE);
}

}  // namespace feecalc::win32
