/*
 * Maps each control Kind to a class name, styles and extended styles. Every Kind returns a value,
 * and any value outside the enumerators gets a plain label's.
 */
#include "win32/window/control_classes.h"

#include "win32/controls/separator_bar.h"

namespace feecalc::win32 {

namespace {
// SS_NOPREFIX shows '&' as itself, and SS_CENTERIMAGE centres the single line vertically.
constexpr DWORD kLabelStyle = SS_LEFTNOWORDWRAP | SS_CENTERIMAGE | SS_NOPREFIX | SS_NOTIFY;
}  // namespace

ControlClass controlClassOf(feecalc::ui::Kind kind) {
    using enum feecalc::ui::Kind;
    switch (kind) {
    case EditBox: return {L"EDIT", WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case Label: return {L"STATIC", kLabelStyle, 0};
    case TransparentLabel: return {L"STATIC", kLabelStyle, WS_EX_TRANSPARENT};
    case CheckBox: return {L"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX | BS_MULTILINE, 0};
    case RadioButton: return {L"BUTTON", WS_TABSTOP | BS_AUTORADIOBUTTON | BS_MULTILINE, 0};
    case PushButton: return {L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE, 0};
    case SeparatorBar: return {kSeparatorBarClass, WS_TABSTOP, 0};
    }
    return {L"STATIC", kLabelStyle, 0};
}

bool takesFocus(feecalc::ui::Kind kind) {
    // Only the two label kinds never take the focus; every other kind does.
    return kind != feecalc::ui::Kind::Label && kind != feecalc::ui::Kind::TransparentLabel;
}

}  // namespace feecalc::win32
