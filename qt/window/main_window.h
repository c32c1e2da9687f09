// The calculator window: its controls built from the control table, and the FeeSheet the
// calculation sees them through.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <QPoint>
#include <QRect>
#include <QWidget>

#include "window/calculator_window.h"
#include "window/window_description.h"

class QAbstractButton;
class QLineEdit;

namespace feecalc::ui {

// Returns where the window's outer top-left corner goes: centred on the screen for an outer size of
// 551 x 537, each half truncated toward zero, whatever frame the window manager really draws; then
// moved so that the window with its frame room lies inside the work area (the screen less the
// panels) where it fits, or else to the work area's top or left, so that the title bar stays in reach.
//   windowPlace({0, 0, 1024, 768}, {0, 0, 1024, 768})   -> (236, 115)
//   windowPlace({0, 0, 640, 480}, {0, 0, 640, 450})     -> (44, 0)      too tall: the title bar stays
//   windowPlace({0, 0, 1366, 768}, {0, 46, 1366, 722})  -> (407, 115)  below a panel at the top
//   windowPlace({1024, 0, 800, 600}, {1024, 0, 800, 600}) -> (1148, 31) a second screen to the right
QPoint windowPlace(const QRect& screen, const QRect& workArea);

class MainWindow : public QWidget, public CalculatorWindow {
public:
    // Builds the window description describes, which must pass descriptionProblem: every control
    // in its initial state (boxes empty, options unchecked, all visible and enabled), its handlers
    // bound and its accessible names given. The window is fixed at 544 x 512, placed by
    // windowPlace on the primary screen and its work area and not yet shown. The deed-tax box
    // (names::kDeedTax) takes whole numbers only, and the window's keys and dragging are in place.
    // The window keeps nothing of description.
    explicit MainWindow(const WindowDescription& description = kCalculatorWindow);

    // FeeSheet over the edit boxes and the options, by control name. writeText replaces the
    // whole text: no filtering, no length limit, no signal a handler listens to. Texts go in and
    // out as UTF-8; bytes that are not UTF-8 come back as U+FFFD.
    //   writeText("编辑框3", "12 ab") ; readText("编辑框3") -> "12 ab"   shown or hidden
    //   readText("标签1")  -> ""   not a box
    std::string readText(std::string_view box) const override;
    void writeText(std::string_view box, std::string_view text) override;
    bool isChecked(std::string_view option) const override;

    // The window operations the handlers and the window's keys act on, by control name; unknown
    // names and names of the wrong kind change nothing. focusedControl is the control that has
    // the focus, or the one the window holds it for while that one is hidden (window_keys.h).
    void setChecked(std::string_view option, bool checked) override;
    void setControlVisible(std::string_view control, bool visible) override;
    bool isKeyboardStop(std::string_view control) const override;
    std::string_view focusedControl() const override;
    void focusControl(std::string_view control) override;
    void click(std::string_view control) override;
    void requestClose() override;

    // Makes the window hold the keyboard focus itself in place of control, a control being hidden
    // while it has the focus, so that Tab and Shift+Tab go on from there; "" when it holds none.
    void holdFocusFor(std::string_view control);

    // Returns the control of that name, or nullptr.
    QWidget* control(std::string_view name) const;

protected:
    // A window manager that maximises the window or fills the screen with it anyway is asked at
    // once to take that back: the window has one size.
    void changeEvent(QEvent* event) override;

private:
    QLineEdit* box(std::string_view name) const;
    QAbstractButton* option(std::string_view name) const;
    QWidget* makeControl(const ControlRow& row);

    std::map<std::string, QWidget*, std::less<>> controls_;
    std::string heldFocus_;
};

}  // namespace feecalc::ui
