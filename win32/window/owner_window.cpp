/*
 * Registers a bare class whose procedure is DefWindowProcW and creates from it a zero-sized,
 * parentless tool-window popup that serves only as an owner.
 */
#include "win32/window/owner_window.h"

namespace feecalc::win32 {

namespace {
constexpr wchar_t kOwnerClass[] = L"FeecalcTaskbarOwner";
}  // namespace

HWND createOwnerWindow(HINSTANCE instance) {
    WNDCLASSEXW owner{};
    owner.cbSize = sizeof owner;
    owner.lpfnWndProc = DefWindowProcW;
    owner.hInstance = instance;
    owner.lpszClassName = kOwnerClass;
    // A class already registered earlier in the process counts as success.
    if (!RegisterClassExW(&owner) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return nullptr;
    return CreateWindowExW(WS_EX_TOOLWINDOW, kOwnerClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance,
                           nullptr);
}

}  // namespace feecalc::win32
